/*
 * Implements coordinate systems, point operations and the EPSG list with GDAL's own classes.
 * read_gdal_system turns a text into a GdalSystem with x as longitude or easting, and
 * make_gdal_transform builds on two of these, so the points it moves follow that order too. The
 * functions taking a SystemDefinition cast it straight to GdalSystem, so it must have been made
 * here. A GdalErrorTrap stands around the calls expected to fail, and its reason ends up in the
 * error raised.
 */
#include "geo/GdalSystems.h"

#include <cmath>

#include <ogr_spatialref.h>
#include <ogr_srs_api.h>

#include "geo/GdalErrorTrap.h"
#include "util/Error.h"

namespace quillon::detail {

namespace {

std::string exported(const OGRSpatialReference& srs, const char* format) {
  GdalErrorTrap trap;
  char* text = nullptr;
  const char* const options[] = {format, "MULTILINE=NO", nullptr};
  std::string result;
  if (srs.exportToWkt(&text, options) == OGRERR_NONE && text) result = text;
  // GDAL allocates the text and leaves freeing it to the caller; result has its own copy by now,
  // and CPLFree accepts null when the export failed.
  CPLFree(text);
  return result;
}

class GdalSystem : public SystemDefinition {
 public:
  OGRSpatialReference srs;

  std::string wkt() const override { return exported(srs, "FORMAT=WKT2_2019"); }
  std::string esri_wkt() const override { return exported(srs, "FORMAT=WKT1_ESRI"); }
  std::string name() const override {
    const char* name = srs.GetName();
    return name ? name : "";
  }
  std::string authority_code() const override {
    const char* authority = srs.GetAuthorityName(nullptr);
    const char* code = srs.GetAuthorityCode(nullptr);
    // Needs both halves: a system with an authority but no code gives an empty string rather than
    // half a label.
    return authority && code ? std::string(authority) + ":" + code : std::string();
  }
  bool geographic() const override { return srs.IsGeographic(); }
  bool same_as(const SystemDefinition& other) const override {
    // Both hold their data as longitude (easting) first, whichever order their authority gives
    // the axes: only the systems themselves are compared.
    const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
    return srs.IsSame(&static_cast<const GdalSystem&>(other).srs, options);
  }
};

class GdalPointTransform : public PointTransform {
 public:
  // Takes ownership of the operation and deletes it with this object.
  explicit GdalPointTransform(OGRCoordinateTransformation* operation) : m_operation(operation) {}

  std::size_t transform(std::size_t count, double* x, double* y, std::string& failure) override {
    GdalErrorTrap trap;
    // Zeroed on each call, so a point GDAL never marks counts as failed.
    m_done.assign(count, 0);
    const bool all = m_operation->Transform(count, x, y, nullptr, nullptr, m_done.data()) != 0;
    // Scans from the front to find the lowest bad index: if points 2 and 5 of 8 fail, the result
    // is 2, though points 3 and 4 have been moved as well.
    for (std::size_t i = 0; i < count; ++i) {
      // PROJ reports some points outside a projection's area as infinite rather than as failed.
      if (!m_done[i] || !std::isfinite(x[i]) || !std::isfinite(y[i])) {
        // The overall result only picks the fallback wording; what GDAL itself reported comes
        // first.
        failure = trap.reason(all ? "the result is not a finite number" : "PROJ could not move it");
        return i;
      }
    }
    return count;
  }

 private:
  std::unique_ptr<OGRCoordinateTransformation> m_operation;
  // Since each call overwrites it, one object must not serve two threads at once.
  std::vector<int> m_done;  // reused for every call
};

}  // namespace

std::shared_ptr<const SystemDefinition> read_gdal_system(const std::string& text) {
  auto system = std::make_shared<GdalSystem>();
  GdalErrorTrap trap;
  // A definition may name a file (a .prj) but never makes the program go out to the network.
  const char* const options[] = {"ALLOW_NETWORK_ACCESS=NO", nullptr};
  // A text may be accepted and still leave nothing in the object, so an empty result is refused
  // like a failed one.
  if (system->srs.SetFromUserInput(text.c_str(), options) != OGRERR_NONE || system->srs.IsEmpty())
    throw QuillonError(err::InvalidArgument, "CoordinateSystem",
                       "unknown coordinate system " + quoted_definition(text) + ": " +
                           trap.reason("GDAL does not know it"));
  // x is the longitude or easting everywhere in Quillon, whatever order the authority gives.
  system->srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return system;
}

const OGRSpatialReference* gdal_reference(const CoordinateSystem& system) {
  const SystemDefinition* definition = system.definition_object();
  // The pointer belongs to the system: it is valid only while that system or a copy of it lives.
  return definition ? &static_cast<const GdalSystem*>(definition)->srs : nullptr;
}

std::unique_ptr<PointTransform> make_gdal_transform(const SystemDefinition& source, const std::string& source_label,
                                                    const SystemDefinition& target, const std::string& target_label) {
  GdalErrorTrap trap;
  OGRCoordinateTransformation* operation = OGRCreateCoordinateTransformation(
      &static_cast<const GdalSystem&>(source).srs, &static_cast<const GdalSystem&>(target).srs);
  if (!operation)
    throw QuillonError(err::InvalidArgument, "CoordinateTransform",
                       "no way from " + source_label + " to " + target_label + ": " +
                           trap.reason("PROJ knows no operation between them"));
  return std::make_unique<GdalPointTransform>(operation);
}

std::vector<CatalogueEntry> read_epsg_catalogue() {
  // Keeps a missing or unreadable database quiet; the caller just gets an empty list.
  GdalErrorTrap trap;
  int count = 0;
  OSRCRSInfo** list = OSRGetCRSInfoListFromDatabase("EPSG", nullptr, &count);
  std::vector<CatalogueEntry> entries;
  if (!list) return entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const OSRCRSInfo& info = *list[i];
    if (info.bDeprecated) continue;
    switch (info.eType) {
      case OSR_CRS_TYPE_GEOGRAPHIC_2D:
      case OSR_CRS_TYPE_GEOGRAPHIC_3D:
      case OSR_CRS_TYPE_PROJECTED:
      // This break leaves only the switch and goes on to the push_back, while the continue below
      // skips the entry, a purely vertical system for instance.
      case OSR_CRS_TYPE_COMPOUND: break;
      default: continue;
    }
    // Copies the strings, because the list that owns them is destroyed after the loop. A missing
    // name becomes an empty one.
    entries.push_back({std::string(info.pszAuthName) + ":" + info.pszCode, info.pszName ? info.pszName : ""});
  }
  OSRDestroyCRSInfoList(list);
  return entries;
}

}  // namespace quillon::detail
