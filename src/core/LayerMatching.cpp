/*
 * Pairs layer names with entries of an entity-code table and turns the pairs into codes. create
 * copies the layer names and table descriptions and keeps pointers to both collections, the table
 * and the services, so these must outlive the last call that uses them. Preselection, Smart
 * Assign, Assign Types and direct setting then all work on the same rows, where an empty
 * description means no choice. close translates the chosen descriptions into codes and may store
 * them under the layer names, where a later create finds them again.
 */
#include "core/LayerMatching.h"

#include <array>
#include <string_view>

#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"
#include "util/Wildcard.h"

namespace quillon {

namespace {

// Ranks above word prefixes, whose score is their length: only a prefix of more than 9999
// characters could beat it.
constexpr int kWholeNameScore = 9999;

// Layer names that carry a contour level in metres. The list is what the mapping packages' layer
// names were seen to use; "METERS ABOVE MEAN SEA LEVEL" is not among them.
constexpr std::array<std::string_view, 4> kMetreLevelPhrases{
    "METRES ABOVE MEAN SEA LEVEL",
    "METERS BELOW MEAN SEA LEVEL",
    "METRES BELOW MEAN SEA LEVEL",
    "METERS BELOW SEA LEVEL",
};
constexpr double kFeetPerMetre = 3.2808;

bool is_number(std::string_view text) { return try_parse_strict(text).has_value(); }

// Underscores and slashes count as spaces, and runs of them give no empty words: "ROAD__MAIN/A"
// gives ROAD, MAIN and A.
std::vector<std::string> split_words(std::string text) {
  for (char& c : text)
    if (c == '_' || c == '/') c = ' ';
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t space = text.find(' ', start);
    const std::size_t end = space == std::string::npos ? text.size() : space;
    if (end > start) words.push_back(text.substr(start, end - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return words;
}

std::string more_than_message() {
  const std::string limit = std::to_string(LayerMatching::kMaxRows);
  return "More than " + limit + " layers were found in the source file, only the first " + limit +
         " will be assigned entity types";
}

}  // namespace

std::string smart_assign_name(const std::string& layer) {
  const std::string upper = ascii_upper(layer);
  bool has_phrase = false;
  for (const auto phrase : kMetreLevelPhrases) has_phrase = has_phrase || upper.find(phrase) != std::string::npos;
  if (!has_phrase) return layer;
  // The level must be the first word and a number by itself; otherwise the name is compared as it
  // stands.
  const std::string first_word = layer.substr(0, layer.find(' '));
  const auto metres = try_parse_strict(first_word);
  if (!metres) return layer;
  // The feet go through their text form first, so that 328.08 is divided as written.
  const double feet = parse_lenient(format_number(*metres * kFeetPerMetre));
  // 100 metres give 328.08 feet, then 3.2808 hundreds, rounded to 3 and so 300. A tie goes to the
  // even hundred: 250 feet become 200. Adding 0.0 turns a negative zero, as from a level of -10
  // metres, into plain zero before it is formatted.
  const double hundreds = round_half_even(feet / 100) * 100 + 0.0;
  return "Contour " + format_number(hundreds) + " Ft.";
}

// A purely numeric name is kept out of the whole-name test, since "1" would otherwise match any
// description with that digit in it; it can still score as a word prefix. For "ROAD_MAIN" against
// "Main Road" the whole name is not found, but the word ROAD is, at a word start, for a score of
// 4. With 4 already present the result is 0, so the earlier description stays.
int smart_assign_score(const std::string& name, const std::string& description, int present) {
  const std::string upper_desc = ascii_upper(description);
  // Every description contains an empty name; such a name is no match for anything.
  if (!name.empty() && !is_number(name) && upper_desc.find(ascii_upper(name)) != std::string::npos)
    return kWholeNameScore;
  int best = present;
  for (const auto& word : split_words(name)) {
    const std::string upper_word = ascii_upper(word);
    for (std::size_t m = 1; m <= upper_word.size(); ++m) {
      const std::size_t at = upper_desc.find(std::string_view(upper_word).substr(0, m));
      if (at == std::string::npos) continue;
      // A prefix counts only at the start of the description or after a space, so "OAD" scores
      // nothing in "ROAD".
      if ((at == 0 || upper_desc[at - 1] == ' ') && best < static_cast<int>(m)) best = static_cast<int>(m);
    }
  }
  return best > present ? best : 0;
}

bool LayerMatching::create(Collection& layers, Collection& codes, const std::string& heading, const std::string& app,
                           CodeTable& table, Services& services) {
  if (layers.empty()) return false;
  m_layers = &layers;
  m_codes = &codes;
  m_table = &table;
  m_services = &services;
  m_heading = heading.empty() ? kDefaultLayerHeading : heading;
  m_app = app;

  m_descriptions.clear();
  const int count = table.count();
  m_descriptions.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    m_descriptions.push_back(table.description(i));
    services.process_events();
  }
  // Codes cached from an earlier table would no longer line up with the new descriptions, so they
  // are read again when next needed.
  m_have_table_codes = false;

  const int rows = layers.count() < kMaxRows ? layers.count() : kMaxRows;
  if (layers.count() > kMaxRows)
    services.message_box("Layer Name Matching", more_than_message(), MsgIcon::Information, MsgButtons::OK);
  m_rows.clear();
  // Collections count from 1 and rows from 0: row 0 holds item 1.
  for (int i = 1; i <= rows; ++i) m_rows.push_back(Row{layers.item(i), {}, 0});

  if (!m_app.empty()) preselect(services);
  return true;
}

// Needs the rows and descriptions in place. The score stays 0, so a later Smart Assign may replace
// a remembered match even by a one-letter prefix.
void LayerMatching::preselect(Services& services) {
  const auto stored = services.get_all_settings(m_app, kXRefSection);
  if (stored.empty()) return;
  for (Row& row : m_rows) {
    for (const auto& [key, value] : stored) {
      // A stored key that is no valid pattern (a "[" without "]") is compared as plain text.
      if (!wildcard_match_or_equal(row.layer, key)) continue;
      // The first matching key decides, even when its code is empty or not in the table; the row
      // then stays without a choice and later keys are not tried.
      row.description = value.empty() ? std::string() : description_of_code(value);
      break;
    }
  }
}

// Read from the table on first use and kept parallel to m_descriptions: index i of both belongs to
// record i + 1.
const std::vector<std::string>& LayerMatching::table_codes() {
  if (!m_have_table_codes) {
    m_table_codes.clear();
    for (int i = 1; i <= static_cast<int>(m_descriptions.size()); ++i) m_table_codes.push_back(m_table->code(i));
    m_have_table_codes = true;
  }
  return m_table_codes;
}

// Where records share a code, the first one gives the description; an unknown code gives an empty
// text.
std::string LayerMatching::description_of_code(const std::string& code) {
  const auto& codes = table_codes();
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return m_descriptions[i];
  return {};
}

LayerMatching::Row& LayerMatching::row_at(int row) {
  if (row < 0 || row >= row_count()) raise_error(err::SubscriptOutOfRange, "LayerMatching", {}, "no layer row " + std::to_string(row + 1));
  return m_rows[static_cast<std::size_t>(row)];
}

const LayerMatching::Row& LayerMatching::row_at(int row) const {
  if (row < 0 || row >= row_count()) raise_error(err::SubscriptOutOfRange, "LayerMatching", {}, "no layer row " + std::to_string(row + 1));
  return m_rows[static_cast<std::size_t>(row)];
}

const std::string& LayerMatching::row_layer(int row) const { return row_at(row).layer; }
const std::string& LayerMatching::row_description(int row) const { return row_at(row).description; }
void LayerMatching::set_row_description(int row, const std::string& description) { row_at(row).description = description; }

// Each row meets the descriptions in table order and passes on its score so far. Equal prefix
// lengths therefore keep the earlier description, while among several whole-name matches the last
// one wins, as 9999 is returned whatever the present score.
void LayerMatching::smart_assign() {
  std::vector<std::string> names;
  names.reserve(m_rows.size());
  for (const Row& row : m_rows) names.push_back(smart_assign_name(row.layer));
  for (const auto& description : m_descriptions) {
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
      const int score = smart_assign_score(names[r], description, m_rows[r].score);
      if (score == 0) continue;
      m_rows[r].description = description;
      m_rows[r].score = score;
    }
  }
}

// Fills gaps by position only: the third row, if empty, takes the third description. Scores are
// left alone, so Smart Assign can still replace these choices.
void LayerMatching::assign_types() {
  // A row past the end of the list has no entry of its own and keeps no choice.
  for (std::size_t r = 0; r < m_rows.size() && r < m_descriptions.size(); ++r)
    if (m_rows[r].description.empty()) m_rows[r].description = m_descriptions[r];
}

void LayerMatching::close() {
  // Before a successful create there is nothing to write back to.
  if (!m_codes || !m_layers || !m_table || !m_services) return;
  m_codes->clear();
  for (const Row& row : m_rows) {
    // A row without a choice gets no code, even where the table has a record without description.
    m_codes->add(row.description.empty() ? std::string() : m_table->code(m_table->search_desc(row.description)));
  }
  if (m_app.empty() || !m_remember) return;
  // Layers beyond the row limit have no code: with 60 layers, 50 codes are written and only the
  // first 50 layers are stored.
  const int n = m_layers->count() < m_codes->count() ? m_layers->count() : m_codes->count();
  for (int i = 1; i <= n; ++i) {
    const std::string& layer = m_layers->item(i);
    const std::string& code = m_codes->item(i);
    // A row left without a choice never wipes out a match remembered from before.
    if (code.empty() && !m_services->get_setting(m_app, kXRefSection, layer).empty()) continue;
    m_services->save_setting(m_app, kXRefSection, layer, code);
  }
}

// An exact description is tried before a code, and only the code comparison ignores surrounding
// spaces. Nothing changes unless both the layer and the text are found.
bool LayerMatching::set_row_by_code_or_description(const std::string& layer, const std::string& code_or_description) {
  bool has_row = false;
  for (const Row& row : m_rows) has_row = has_row || row.layer == layer;
  if (!has_row) return false;
  std::string description;
  // Kept apart from the text, because a record's description may itself be empty and still be the
  // one found.
  bool found = false;
  for (const auto& d : m_descriptions)
    if (d == code_or_description) {
      description = d;
      found = true;
      break;
    }
  if (!found) {
    const std::string code(trim_spaces(code_or_description));
    const auto& codes = table_codes();
    for (std::size_t i = 0; i < codes.size() && !found; ++i)
      if (codes[i] == code) {
        description = m_descriptions[i];
        found = true;
      }
  }
  if (!found) return false;
  // Repeated layer names each have a row, and all of them take the choice.
  for (Row& row : m_rows)
    if (row.layer == layer) row.description = description;
  return true;
}

}  // namespace quillon
