#pragma once
// CoordinateSystem: a coordinate reference system as GDAL and PROJ know it, made from any text
// OGRSpatialReference::SetFromUserInput takes ("EPSG:26915", WKT, a PROJ string, a .prj file).
// Copies share one definition. GDAL reads the text in the GDAL module (geo/GdalModule.h), loaded
// by the first system that needs reading.
#include <memory>
#include <mutex>
#include <string>

namespace quillon {

class SystemDefinition;

class CoordinateSystem {
 public:
  // An unknown system: nothing is said about the coordinates.
  CoordinateSystem() = default;

  // The system the text names; empty text gives the unknown system. A text GDAL cannot make a
  // system of raises error 5 quoting it, with GDAL's reason.
  static CoordinateSystem from_text(const std::string& definition);
  // The system the text names, read only when something asks about it (a Shapefile's .prj that
  // a writer may never look at); a text GDAL cannot read then counts as the unknown system. A
  // GDAL module that cannot be loaded is still an error, of the call that asks.
  static CoordinateSystem read_when_asked(const std::string& definition);

  // Whether it is a system (reads a text from read_when_asked).
  bool known() const { return definition_object() != nullptr; }
  // A text was given: the system is known, or one of read_when_asked not read yet. Asks nothing.
  bool given() const { return m_impl != nullptr; }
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

  // The GDAL module's object behind it, for the code inside the module; nullptr when unknown.
  const SystemDefinition* definition_object() const;

 private:
  struct Impl {
    std::string definition;
    bool read_later = false;      // read_when_asked: the text is read once, by the first to ask
    mutable std::once_flag read;
    mutable std::shared_ptr<const SystemDefinition> system;
  };
  std::shared_ptr<const Impl> m_impl;
};

// A definition as a message quotes it, in double quotes: WKT runs to kilobytes, so long ones are cut.
std::string quoted_definition(const std::string& text);

}  // namespace quillon
