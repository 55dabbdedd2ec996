/*
 * Pairs a coordinate system's text with the object the GDAL module makes of it, behind a shared
 * pointer that copies have in common. from_text reads at once, so a bad text throws there;
 * read_when_asked stores the text and leaves the reading to definition_object, through which wkt,
 * name, same_as and the like go. A null m_impl is the unknown system, and those questions then get
 * an empty string or false.
 */
#include "geo/CoordinateSystem.h"

#include "geo/GdalModule.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

// Counts bytes: a text of 61 is cut to 60 and gains three dots, while one of exactly 60 stays
// whole.
std::string quoted_definition(const std::string& text) {
  constexpr std::size_t kShown = 60;
  std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
  // Line breaks become spaces so that a WKT spread over lines still gives a one-line message.
  for (char& c : shown)
    if (c == '\r' || c == '\n') c = ' ';
  return "\"" + shown + "\"";
}

CoordinateSystem CoordinateSystem::from_text(const std::string& definition) {
  const std::string text(trim_spaces(definition));
  CoordinateSystem system;
  if (text.empty()) return system;
  auto impl = std::make_shared<Impl>();
  // Keeps the text as given, outer spaces included; only the copy handed to GDAL is trimmed.
  impl->definition = definition;
  impl->system = gdal_module().read_system(text);
  system.m_impl = std::move(impl);
  return system;
}

CoordinateSystem CoordinateSystem::read_when_asked(const std::string& definition) {
  CoordinateSystem system;
  if (trim_spaces(definition).empty()) return system;
  auto impl = std::make_shared<Impl>();
  impl->definition = definition;
  impl->read_later = true;
  system.m_impl = std::move(impl);
  return system;
}

const SystemDefinition* CoordinateSystem::definition_object() const {
  if (!m_impl) return nullptr;
  const Impl& impl = *m_impl;
  // from_text filled system before the Impl was shared, so no once_flag is needed to read it here.
  if (!impl.read_later) return impl.system.get();
  // A module that cannot be loaded leaves the flag unset (call_once rethrows): the next call asks again.
  std::call_once(impl.read, [&impl] {
    try {
      impl.system = gdal_module().read_system(std::string(trim_spaces(impl.definition)));
    } catch (const QuillonError& e) {
      // Swallowing this error lets call_once finish: an unreadable text is tried once and system
      // stays null from then on.
      if (e.number() != err::InvalidArgument) throw;
    }
  });
  return impl.system.get();
}

const std::string& CoordinateSystem::definition() const {
  static const std::string none;
  return m_impl ? m_impl->definition : none;
}

std::string CoordinateSystem::wkt() const {
  const SystemDefinition* system = definition_object();
  return system ? system->wkt() : std::string();
}

std::string CoordinateSystem::esri_wkt() const {
  const SystemDefinition* system = definition_object();
  return system ? system->esri_wkt() : std::string();
}

std::string CoordinateSystem::name() const {
  const SystemDefinition* system = definition_object();
  return system ? system->name() : std::string();
}

std::string CoordinateSystem::authority_code() const {
  const SystemDefinition* system = definition_object();
  return system ? system->authority_code() : std::string();
}

std::string CoordinateSystem::label() const {
  if (std::string code = authority_code(); !code.empty()) return code;
  // PROJ names a system "unknown" when its text gave no name, which would tell a user less than
  // the definition does.
  if (std::string own = name(); !own.empty() && own != "unknown") return own;
  return quoted_definition(definition());
}

bool CoordinateSystem::geographic() const {
  const SystemDefinition* system = definition_object();
  return system && system->geographic();
}

bool CoordinateSystem::same_as(const CoordinateSystem& other) const {
  const SystemDefinition* mine = definition_object();
  const SystemDefinition* theirs = other.definition_object();
  // With a null on either side, two unknown systems count as the same and an unknown one differs
  // from any known one.
  if (!mine || !theirs) return mine == theirs;
  return mine == theirs || mine->same_as(*theirs);
}

}  // namespace quillon
