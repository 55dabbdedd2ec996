#pragma once
// CoordinateSystem: a coordinate reference system as GDAL and PROJ know it, made from any text
// OGRSpatialReference::SetFromUserInput takes ("EPSG:26915", WKT, a PROJ string, a .prj file).
// Copies share one definition. This header needs no GDAL: only src/geo and src/formats/ogr call it.
#include <memory>
#include <string>

class OGRSpatialReference;

namespace quillon {

class CoordinateSystem {
 public:
  // An unknown system: nothing is said about the coordinates.
  CoordinateSystem() = default;

  // The system the text names; empty text gives the unknown system. A text GDAL cannot make a
  // system of raises error 5 quoting it, with GDAL's reason.
  static CoordinateSystem from_text(const std::string& definition);

  bool known() const { return m_impl != nullptr; }
  // The text it was made from.
  const std::string& definition() const;
  // WKT2 (2019) on one line; empty when unknown.
  std::string wkt() const;
  // The ESRI dialect of WKT1 that a Shapefile's .prj holds; empty when unknown.
  std::string esri_wkt() const;
  // The system's own name ("WGS 84 / UTM zone 15N"); empty when unknown.
  std::string name() const;
  // "EPSG:32615" when the system carries an authority code, else empty.
  std::string authority_code() const;
  // A short way to name it in messages: the authority code, else the name, else the definition.
  std::string label() const;
  // Longitude and latitude rather than a projection.
  bool geographic() const;
  // The same system, whatever text each was made from.
  bool same_as(const CoordinateSystem& other) const;

  // The GDAL object behind it, axes in longitude, latitude order, for the code that calls GDAL;
  // nullptr when unknown.
  const OGRSpatialReference* gdal_reference() const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> m_impl;
};

}  // namespace quillon
