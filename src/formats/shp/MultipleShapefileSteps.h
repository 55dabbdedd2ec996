#pragma once
// The steps of the multiple-Shapefile input: one field choice for all files, each file read by the
// same Shapefile reader with the attribute table of its own.
#include <string>
#include <vector>

#include "core/FieldSelection.h"
#include "core/Reader.h"
#include "core/Services.h"

namespace quillon {

class MultipleShapefileSteps {
 public:
  MultipleShapefileSteps(FieldSelection& selection, Services& services)
      : m_selection(selection), m_services(services) {}

  // Item 0 the folder, items 1..n the file names.
  void set_selected_files(const std::vector<std::string>& folder_then_names);
  // The path of file k (1-based).
  std::string file_path(int k) const;
  int file_count() const { return m_files.empty() ? 0 : static_cast<int>(m_files.size()) - 1; }

  // Reads every selected file's attribute table into the selection (field names merged by their
  // trimmed, upper-cased form), then lets the user choose the fields.
  void prepare(Reader& reader);
  // Hands the selection to the reader and gives it the current file's attribute table.
  void start_file(Reader& reader);
  // False past the last file; otherwise input_path becomes file file_index's path and the reader's
  // Layered false.
  bool advance(Reader& reader, int file_index, std::string& input_path);

 private:
  FieldSelection& m_selection;
  Services& m_services;
  std::vector<std::string> m_files;
};

}  // namespace quillon
