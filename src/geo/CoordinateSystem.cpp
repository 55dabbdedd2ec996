#include "geo/CoordinateSystem.h"

#include <ogr_spatialref.h>

#include "geo/GdalErrorTrap.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

struct CoordinateSystem::Impl {
  OGRSpatialReference srs;
  std::string definition;
};

namespace {

// A definition as a message quotes it: WKT runs to kilobytes, so long ones are cut.
std::string quoted(const std::string& text) {
  constexpr std::size_t kShown = 60;
  std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
  for (char& c : shown)
    if (c == '\r' || c == '\n') c = ' ';
  return "\"" + shown + "\"";
}

std::string exported(const OGRSpatialReference& srs, const char* format) {
  detail::GdalErrorTrap trap;
  char* text = nullptr;
  const char* const options[] = {format, "MULTILINE=NO", nullptr};
  std::string result;
  if (srs.exportToWkt(&text, options) == OGRERR_NONE && text) result = text;
  CPLFree(text);
  return result;
}

}  // namespace

CoordinateSystem CoordinateSystem::from_text(const std::string& definition) {
  const std::string text(trim_spaces(definition));
  CoordinateSystem system;
  if (text.empty()) return system;
  auto impl = std::make_shared<Impl>();
  impl->definition = definition;
  detail::GdalErrorTrap trap;
  // A definition may name a file (a .prj) but never makes the program go out to the network.
  const char* const options[] = {"ALLOW_NETWORK_ACCESS=NO", nullptr};
  if (impl->srs.SetFromUserInput(text.c_str(), options) != OGRERR_NONE || impl->srs.IsEmpty())
    throw QuillonError(err::InvalidArgument, "CoordinateSystem",
                       "unknown coordinate system " + quoted(text) + ": " + trap.reason("GDAL does not know it"));
  // x is the longitude or easting everywhere in Quillon, whatever order the authority gives.
  impl->srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  system.m_impl = std::move(impl);
  return system;
}

const std::string& CoordinateSystem::definition() const {
  static const std::string none;
  return m_impl ? m_impl->definition : none;
}

std::string CoordinateSystem::wkt() const { return m_impl ? exported(m_impl->srs, "FORMAT=WKT2_2019") : std::string(); }

std::string CoordinateSystem::esri_wkt() const {
  return m_impl ? exported(m_impl->srs, "FORMAT=WKT1_ESRI") : std::string();
}

std::string CoordinateSystem::name() const {
  const char* name = m_impl ? m_impl->srs.GetName() : nullptr;
  return name ? name : "";
}

std::string CoordinateSystem::authority_code() const {
  if (!m_impl) return {};
  const char* authority = m_impl->srs.GetAuthorityName(nullptr);
  const char* code = m_impl->srs.GetAuthorityCode(nullptr);
  return authority && code ? std::string(authority) + ":" + code : std::string();
}

std::string CoordinateSystem::label() const {
  if (std::string code = authority_code(); !code.empty()) return code;
  if (std::string own = name(); !own.empty() && own != "unknown") return own;
  return quoted(definition());
}

bool CoordinateSystem::geographic() const { return m_impl && m_impl->srs.IsGeographic(); }

bool CoordinateSystem::same_as(const CoordinateSystem& other) const {
  if (!m_impl || !other.m_impl) return m_impl == other.m_impl;
  // Both hold their data as longitude (easting) first, whichever order their authority gives the
  // axes: only the systems themselves are compared.
  const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
  return m_impl == other.m_impl || m_impl->srs.IsSame(&other.m_impl->srs, options);
}

const OGRSpatialReference* CoordinateSystem::gdal_reference() const { return m_impl ? &m_impl->srs : nullptr; }

}  // namespace quillon
