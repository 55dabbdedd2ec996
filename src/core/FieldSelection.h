#pragma once
// FieldSelection: what the "DBF Fields" dialog (fDBFSel) holds and decides, without its window.
// The field names stand for the layer drop-down, one value list per field for the sample lists,
// and the two stages for the layer field and then the text field.
#include <string>
#include <vector>

namespace quillon {

// The last item of the text field choices: no text field.
inline constexpr const char* kNoTextField = "(None)";

class FieldSelection {
 public:
  // The items of the layer field drop-down (cboLayer), in field order.
  std::vector<std::string>& FieldNames() { return m_names; }
  const std::vector<std::string>& FieldNames() const { return m_names; }
  // The sample values of a field (lstEntries(field)); empty for an index without a list.
  const std::vector<std::string>& Values(int field) const;

  // Appends a field name with an empty value list (the dialog's loading).
  void AddField(const std::string& name);
  // The dialog's loading: at most 1001 entries; the first 101 are distinct (exact comparison),
  // later ones are added as they come.
  void AddEntry(const std::string& value, int field);
  // The multiple-file scan: the field is found by its trimmed, upper-cased name (added when new);
  // a value is kept out only while the list is below 100 entries and already holds it.
  void AddFieldValue(const std::string& name, const std::string& value);

  // The selected layer field item, -1 when none.
  int LayerIndex() const { return m_layer_index; }
  void SetLayerIndex(int index);
  // True after the first Continue: the text field is chosen now.
  bool SecondStage() const { return m_second_stage; }
  // True after the second Continue (the dialog hides itself).
  bool Finished() const { return m_finished; }
  // First press: the text field stage (choices FieldNames + "(None)", nothing selected);
  // second press: the dialog is done.
  void Continue();
  // The text field choices: the field names followed by "(None)".
  std::vector<std::string> TextChoices() const;
  // The selected text choice, -1 when none.
  int TextIndex() const { return m_text_index; }
  void SetTextIndex(int index);
  // The value list on show: the selected field's, -1 when none (no field, or "(None)").
  int VisibleList() const { return m_visible_list; }

  // The name of the selected layer field; empty when none is selected.
  std::string LayerField() const;
  // The name of the selected text field; empty when none is selected or "(None)" is.
  std::string TextField() const;

  // Empties the names, lists and choices (a new, unfilled dialog).
  void Reset();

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
