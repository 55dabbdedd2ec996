/*
 * Puts a handler on GDAL's error handler stack for as long as an object lives, so that messages
 * end up in that object's strings.
 */
#include "geo/GdalErrorTrap.h"

#include <cpl_error.h>

namespace quillon::detail {

namespace {

void CPL_STDCALL keep_message(CPLErr type, CPLErrorNum, const char* message) {
  if (auto* trap = static_cast<GdalErrorTrap*>(CPLGetErrorHandlerUserData()))
    trap->record(type == CE_Failure || type == CE_Fatal, message);
}

}  // namespace

// GDAL holds this pointer until the pop, so the object must stay at its address.
GdalErrorTrap::GdalErrorTrap() { CPLPushErrorHandlerEx(keep_message, this); }

// Pops whichever handler is on top, so traps must end in reverse order of creation.
GdalErrorTrap::~GdalErrorTrap() { CPLPopErrorHandler(); }

void GdalErrorTrap::record(bool failure, const char* message) {
  const std::string text = message ? message : "";
  if (failure) {
    if (m_failure.empty()) m_failure = text;
  } else {
    m_warning = text;
  }
}

std::string GdalErrorTrap::reason(const std::string& fallback) const {
  if (!m_failure.empty()) return m_failure;
  if (!m_warning.empty()) return m_warning;
  return fallback;
}

void GdalErrorTrap::clear() {
  m_failure.clear();
  m_warning.clear();
}

}  // namespace quillon::detail
