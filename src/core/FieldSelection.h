#pragma once
// FieldSelection: what the "DBF Fields" dialog (FieldSelectionDialog) holds and decides, without its window.
// The field names stand for the layer drop-down, one value list per field for the sample lists,
// and the two stages for the layer field and then the text field.
#include <string>
#include <vector>

namespace quillon {

// The last item of the text field choices: no text field.
inline constexpr const char* kNoTextField = "(None)";

class FieldSelection {
 public:
  // The items of the layer field drop-down (layer_field_combo), in field order.
  std::vector<std::string>& field_names() { return m_names; }
  const std::vector<std::string>& field_names() const { return m_names; }
  // The sample values of a field (entries_list(field)); empty for an index without a list.
  const std::vector<std::string>& values(int field) const;

  // Appends a field name with an empty value list (the dialog's loading).
  void add_field(const std::string& name);
  // The dialog's loading: at most 1001 entries; the first 101 are distinct (exact comparison),
  // later ones are added as they come.
  void add_entry(const std::string& value, int field);
  // The multiple-file scan: the field is found by its trimmed, upper-cased name (added when new);
  // a value is kept out only while the list is below 100 entries and already holds it.
  void add_field_value(const std::string& name, const std::string& value);

  // The selected layer field item, -1 when none.
  int layer_index() const { return m_layer_index; }
  void set_layer_index(int index);
  // True after the first Continue: the text field is chosen now.
  bool second_stage() const { return m_second_stage; }
  // True after the second Continue (the dialog hides itself).
  bool finished() const { return m_finished; }
  // First press: the text field stage (choices field_names + "(None)", nothing selected);
  // second press: the dialog is done.
  void advance();
  // The text field choices: the field names followed by "(None)".
  std::vector<std::string> text_choices() const;
  // The selected text choice, -1 when none.
  int text_index() const { return m_text_index; }
  void set_text_index(int index);
  // The value list on show: the selected field's, -1 when none (no field, or "(None)").
  int visible_list() const { return m_visible_list; }

  // The name of the selected layer field; empty when none is selected.
  std::string layer_field() const;
  // The name of the selected text field; empty when none is selected or "(None)" is.
  std::string TextField() const;

  // Empties the names, lists and choices (a new, unfilled dialog).
  void reset();

 private:
  int list_for(const std::string& key);

  std::vector<std::string> m_names;
  std::vector<std::vector<std::string>> m_values;
  int m_layer_index = -1;
  int m_text_index = -1;
  int m_visible_list = -1;
  bool m_second_stage = false;
  bool m_finished = false;
};

}  // namespace quillon
