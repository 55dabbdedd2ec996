#pragma once
// OgrReader: the features of any vector data set GDAL opens, as entities.
//
// Points and multipoints become point entities, lines and each part of a multiline polylines,
// every ring of a polygon a closed polyline; curves come as their linear form. A point with a
// text (in the text field of a layer this program wrote, or in a LABEL style) is a text entity.
// The entity layer is the value of the field chosen in the field selection, whose first choice
// "(Layer name)" stands for the GDAL layer's own name; a chosen text field labels every feature
// at its centre, as the Shapefile reader does. Colours come from the colour field this program
// writes, else from the feature's style.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FieldSelection.h"
#include "core/Reader.h"
#include "core/Services.h"

namespace quillon {

// The first field choice: the GDAL layer's own name rather than a field.
inline constexpr const char* kLayerNameChoice = "(Layer name)";

class OgrReader : public Reader {
 public:
  // driver: the one GDAL driver to open files with ("KML"); empty for whichever recognises them.
  explicit OgrReader(Services& services, std::string driver = {});
  ~OgrReader() override;
  OgrReader(const OgrReader&) = delete;
  OgrReader& operator=(const OgrReader&) = delete;

  // Opens the data set and reads the layers the services choose (all by default). When Layered,
  // the fields are offered for the layer and text choice and Layers gets every layer value. A
  // file GDAL cannot open, or a chosen layer the data set lacks, raises an error naming the file.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }
  // The WKT of the first layer read that names its system.
  std::string coordinate_system() const override { return m_system; }

  void next_entity(Entity& entity) override;
  double progress() const override;
  bool at_end() const override { return m_at_end; }

  void set_layered(bool layered) override { m_layered = layered; }

  // The names of the layers being read, in their order.
  const std::vector<std::string>& layer_names() const { return m_layer_names; }
  // The field choice offered when the file was set.
  const FieldSelection& field_selection() const { return m_selection; }

 private:
  struct Impl;
  void choose_fields();
  void collect_layer_values();
  bool next_feature();
  void start_layer();
  void fill_part(Entity& entity);
  void fill_label(Entity& entity);
  void apply_attributes(Entity& entity) const;
  const std::string& code_for(const std::string& layer);

  std::unique_ptr<Impl> m_impl;
  Services& m_services;
  std::string m_driver;
  std::string m_filename;
  std::string m_system;
  std::vector<std::string> m_layer_names;
  FieldSelection m_selection;
  std::string m_layer_field;  // empty: the GDAL layer's name
  std::string m_text_field;   // empty: no labels
  bool m_layered = true;
  bool m_at_end = true;
};

}  // namespace quillon
