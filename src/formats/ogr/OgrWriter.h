#pragma once
// OgrWriter: entities as the features of a GIS data set, through any GDAL vector driver that
// creates files (GeoPackage, GeoJSON, KML, FlatGeobuf, GML, CSV and the rest).
//
// Points become Point features (one per vertex), lines and open polylines LineStrings, closed
// figures of three or more vertices Polygons, texts Points with their text; circles and arcs their
// 10-degree polylines, or circular strings where asked for and the driver keeps curves. Every
// feature carries the fields layer, code, colour (#rrggbb), text, text_size, text_angle and
// justification, and its style: PEN(c:#rrggbb) for lines and figures, SYMBOL for points and
// LABEL(t:...,s:...,a:...) for texts, as the feature's style where the driver keeps styles and
// in an OGR_STYLE field where it does not.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Services.h"
#include "core/Writer.h"

namespace quillon {

// The names of the fields every layer gets, in their order.
inline constexpr const char* kGisFieldNames[] = {"layer",      "code",       "colour",        "text",
                                                 "text_size",  "text_angle", "justification", "OGR_STYLE"};

class OgrWriter : public Writer {
 public:
  // driver: GDAL's short name of it ("GPKG"); layer_options: GDAL's creation options for every
  // layer ("GEOMETRY=AS_WKT"). The layout and curves are asked of the services at set_filename.
  OgrWriter(Services& services, std::string driver, std::vector<std::string> layer_options = {});
  // Closes the data set quietly when finish() was not called.
  ~OgrWriter() override;
  OgrWriter(const OgrWriter&) = delete;
  OgrWriter& operator=(const OgrWriter&) = delete;

  // Completes a data set named before, then creates this one, replacing a file of that name. A driver GDAL does not have, or one that
  // cannot create, raises error 5; a data set GDAL cannot create raises error 75 with its reason.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }
  // Given to every layer made from now on.
  void set_coordinate_system(const CoordinateSystem& system) override;
  // Says how many features the entity became.
  WriteOutcome write(Entity& entity) override;
  // Commits the features and closes the data set; what GDAL reports failing here is error 75.
  void finish() override;
  // Closes the data set and removes it: the file, or the folder when set_filename made it.
  void discard() override;

  // True when each entity layer goes to a layer of its own (known after set_filename).
  bool one_layer_per_entity_layer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  Services& m_services;
  std::string m_driver;
  std::vector<std::string> m_layer_options;
  std::string m_filename;
};

}  // namespace quillon
