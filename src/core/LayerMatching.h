#pragma once
// LayerMatching: what the "Layer Name Matching" dialog (LayerMatchingDialog) does, without its window. It
// pairs each layer name of a reader with a description of the entity-code table, by remembered
// matches, Smart Assign, Assign Types or the user's choice, and on closing hands the codes back.
#include <string>
#include <vector>

#include "core/Collection.h"
#include "core/Services.h"
#include "tables/CodeTable.h"

namespace quillon {

// The settings store section of the remembered layer name to code matches.
inline constexpr const char* kXRefSection = "XRef";
// The layer column heading when Create is given none.
inline constexpr const char* kDefaultLayerHeading = "DXF Layer Name";

class LayerMatching {
 public:
  static constexpr int kMaxRows = 50;

  // Sets up one row per layer (at most kMaxRows, with an information message when there are
  // more), each offered the descriptions of table in table order. heading, when not empty,
  // names the layer column. With app given, rows are preselected from the matches remembered in
  // its section "XRef", whose keys are wildcard patterns. False, and nothing done, without layers.
  bool create(Collection& layers, Collection& codes, const std::string& heading, const std::string& app,
              CodeTable& table, Services& services);

  const std::string& heading() const { return m_heading; }
  int row_count() const { return static_cast<int>(m_rows.size()); }
  // Row 0 shows layer 1.
  const std::string& row_layer(int row) const;
  // The chosen description of a row; empty when none is chosen.
  const std::string& row_description(int row) const;
  void set_row_description(int row, const std::string& description);
  // The choices every row offers: the table's descriptions, record 1 first.
  const std::vector<std::string>& descriptions() const { return m_descriptions; }

  // Guesses a description per row from the layer name; scores are kept between calls, so a
  // second call only replaces a choice by a better one.
  void smart_assign();
  // Every row without a choice takes the description of its own position in the list.
  void assign_types();
  // Writes one code per row into the codes collection and, when an application is known and
  // remembering is on, stores each layer's code in section "XRef"; an empty code is stored only
  // where nothing is stored for the layer yet.
  void close();

  // Sets the row of layer from a code or a description of the table (a mapping file); true when
  // the layer has a row and the text named a description or a code.
  bool set_row_by_code_or_description(const std::string& layer, const std::string& code_or_description);
  // false: Close does not store the matches.
  void set_remember(bool remember) { m_remember = remember; }

 private:
  struct Row {
    std::string layer;
    std::string description;
    int score = 0;  // Smart Assign's best match so far: a prefix length, 9999 for the whole name
  };

  Row& row_at(int row);
  const Row& row_at(int row) const;
  const std::vector<std::string>& table_codes();
  std::string description_of_code(const std::string& code);
  void preselect(Services& services);

  Collection* m_layers = nullptr;
  Collection* m_codes = nullptr;
  CodeTable* m_table = nullptr;
  Services* m_services = nullptr;
  std::string m_heading = kDefaultLayerHeading;
  std::string m_app;
  bool m_remember = true;
  std::vector<Row> m_rows;
  std::vector<std::string> m_descriptions;
  std::vector<std::string> m_table_codes;
  bool m_have_table_codes = false;
};

// The name Smart Assign compares for a layer: a contour level in metres above or below sea level
// ("100 METRES ABOVE MEAN SEA LEVEL") becomes its level in feet to the nearest hundred
// ("Contour 300 Ft."); every other name is returned unchanged.
std::string smart_assign_name(const std::string& layer);

// The score of description for name under Smart Assign's rules, given the row's present score:
// 9999 for a whole-name match, a longer word-prefix length than present, or 0 when the
// description does not take the row.
int smart_assign_score(const std::string& name, const std::string& description, int present);

}  // namespace quillon
