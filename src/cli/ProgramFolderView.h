#pragma once
// The program folder as the engine sees it when --colour-table names another colour table: a
// temporary folder holding links to that table, as "ACADTBL.TBL", and to the code tables that lie
// beside the program, which are looked up in the same folder.
#include <string>

namespace quillon::cli {

class ProgramFolderView {
 public:
  // Throws UsageError when the folder cannot be made.
  ProgramFolderView(const std::string& program_folder, const std::string& colour_table);
  ~ProgramFolderView();
  ProgramFolderView(const ProgramFolderView&) = delete;
  ProgramFolderView& operator=(const ProgramFolderView&) = delete;

  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace quillon::cli
