/*
 * Makes a temporary folder of symbolic links: the constructor creates it, links the given colour
 * table under its fixed name, then adds the code tables found in the real folder. The destructor
 * deletes the folder, so path() can be used only while the object lives.
 */
#include "cli/ProgramFolderView.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cli/UsageError.h"
#include "tables/ColourTable.h"
#include "util/Paths.h"
#include "util/TempFile.h"

namespace quillon::cli {

namespace fs = std::filesystem;

namespace {
// The other files the engine looks for in the program folder.
constexpr const char* kProgramFolderTables[] = {"$CDF.MAP", "$LNGSL.DAT"};
}  // namespace

ProgramFolderView::ProgramFolderView(const std::string& program_folder, const std::string& colour_table) {
  std::string pattern = temp_folder() + "quillon-cli-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw UsageError("--colour-table: cannot make a temporary folder");
  m_path = buffer.data();

  std::error_code ec;
  // A relative link target is resolved from the link's own folder, not the working directory, so
  // the table's path is made absolute first.
  fs::create_symlink(fs::absolute(colour_table, ec), fs::path(m_path) / kColourTableName, ec);
  if (ec) {
    // The reason is saved before remove_all overwrites ec. The folder is removed here because no
    // destructor runs for an object whose constructor throws.
    const std::string reason = ec.message();
    fs::remove_all(m_path, ec);
    throw UsageError("--colour-table: cannot link " + colour_table + ": " + reason);
  }
  for (const auto& entry : fs::directory_iterator(program_folder, ec)) {
    const std::string name = entry.path().filename().string();
    for (const char* table : kProgramFolderTables)
      if (i_equals(name, table)) fs::create_symlink(entry.path(), fs::path(m_path) / name, ec);
  }
}

ProgramFolderView::~ProgramFolderView() {
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

}  // namespace quillon::cli
