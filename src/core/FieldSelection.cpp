/*
 * Holds field names and sample value lists that share one index, and the choice of a layer field
 * and then a text field. Two loading paths fill the lists, each with its own limit on duplicate
 * checks. Choices are kept as plain indices, are turned into names on request, and also decide
 * which value list is visible.
 */
#include "core/FieldSelection.h"

#include <algorithm>

#include "util/Paths.h"

namespace quillon {

namespace {
constexpr std::size_t kMaxEntries = 1001;
constexpr std::size_t kDistinctEntries = 101;
constexpr std::size_t kScanDistinctEntries = 100;
}  // namespace

const std::vector<std::string>& FieldSelection::values(int field) const {
  // Static because a reference is returned: it must outlive the call.
  static const std::vector<std::string> none;
  if (field < 0 || static_cast<std::size_t>(field) >= m_values.size()) return none;
  return m_values[static_cast<std::size_t>(field)];
}

void FieldSelection::add_field(const std::string& name) {
  m_names.push_back(name);
  // Sets the number of lists to the number of names, so names go in first: a list that add_entry
  // made for an index beyond them would be dropped here.
  m_values.resize(m_names.size());
}

void FieldSelection::add_entry(const std::string& value, int field) {
  if (field < 0) return;
  if (static_cast<std::size_t>(field) >= m_values.size()) m_values.resize(static_cast<std::size_t>(field) + 1);
  auto& list = m_values[static_cast<std::size_t>(field)];
  if (list.size() >= kMaxEntries) return;
  // The search stops once 101 entries are held, which bounds its cost: the 101st is still
  // compared, the 102nd goes in unchecked.
  if (list.size() < kDistinctEntries && std::find(list.begin(), list.end(), value) != list.end()) return;
  list.push_back(value);
}

// Compares exactly, so the caller brings the key into its final form first. The index returned has
// a value list, since add_field makes one with the name.
int FieldSelection::list_for(const std::string& key) {
  const auto found = std::find(m_names.begin(), m_names.end(), key);
  if (found != m_names.end()) return static_cast<int>(found - m_names.begin());
  add_field(key);
  return static_cast<int>(m_names.size()) - 1;
}

void FieldSelection::add_field_value(const std::string& name, const std::string& value) {
  const int k = list_for(ascii_upper(std::string(trim_spaces(name))));
  auto& list = m_values[static_cast<std::size_t>(k)];
  // The 100th entry is the last one compared. No upper limit on the list applies here, unlike in
  // add_entry.
  if (list.size() < kScanDistinctEntries && std::find(list.begin(), list.end(), value) != list.end()) return;
  list.push_back(value);
}

void FieldSelection::set_layer_index(int index) {
  m_layer_index = index;
  m_visible_list = index >= 0 && static_cast<std::size_t>(index) < m_names.size() ? index : -1;
}

void FieldSelection::advance() {
  if (m_second_stage) {
    m_finished = true;
    return;
  }
  m_second_stage = true;
  m_text_index = -1;
}

std::vector<std::string> FieldSelection::text_choices() const {
  std::vector<std::string> choices = m_names;
  choices.emplace_back(kNoTextField);
  return choices;
}

void FieldSelection::set_text_index(int index) {
  m_text_index = index;
  // "(None)" sits one past the last name: with 3 fields it is index 3, which shows no list and
  // gives an empty TextField().
  m_visible_list = index >= 0 && static_cast<std::size_t>(index) < m_names.size() ? index : -1;
}

std::string FieldSelection::layer_field() const {
  if (m_layer_index < 0 || static_cast<std::size_t>(m_layer_index) >= m_names.size()) return {};
  return m_names[static_cast<std::size_t>(m_layer_index)];
}

std::string FieldSelection::TextField() const {
  if (m_text_index < 0 || static_cast<std::size_t>(m_text_index) >= m_names.size()) return {};
  const std::string& name = m_names[static_cast<std::size_t>(m_text_index)];
  // A field that is itself named "(None)" also counts as no text field.
  return name == kNoTextField ? std::string() : name;
}

void FieldSelection::reset() { *this = FieldSelection(); }

}  // namespace quillon
