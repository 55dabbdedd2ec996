#include "core/LineEndCheck.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "util/Error.h"
#include "util/LineEnds.h"
#include "util/Paths.h"

namespace quillon {

std::string UnixLineEndsMessage() {
  const char* lines[] = {
      "This file appears to come from a UNIX",
      "based system. It does not have both the",
      "carriage return and line feed caracters ",
      "required for proper interpretation. Choose",
      "From the menu below what you want to do. ",
      "",
      "Yes    : Overwrite the original with the fixed version ",
      "No     : Create a fixed version in a new location",
      "Cancel : Abort the conversion",
  };
  std::string text;
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

namespace {
[[noreturn]] void raise_file_error(const std::string& path, const std::system_error& e) {
  throw QuillonError(err::FileAccess, "CheckUnixLineEnds", e.what(), ErrorLocation{path});
}
}  // namespace

std::string CheckUnixLineEnds(const std::string& path, Services& services) {
  if (!services.OfferLineEndRepair() || HasDosLineEndAtStart(path)) return path;
  const MsgResult answer =
      services.MessageBox("Problem with Input", UnixLineEndsMessage(), MsgIcon::None, MsgButtons::YesNoCancel);
  auto pump = [&services] { services.ProcessEvents(); };
  if (answer == MsgResult::Yes) {
    try {
      const std::string repaired = ConvertToDos(path, pump);
      // A rename over the original replaces it in one step; the original is never half written.
      std::error_code ec;
      std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
      std::filesystem::rename(repaired, path, ec);
      if (ec) {
        std::filesystem::remove(repaired);
        throw std::system_error(ec, "cannot replace " + path);
      }
    } catch (const std::system_error& e) {
      raise_file_error(path, e);
    }
    return path;
  }
  if (answer == MsgResult::No) {
    FileDialogRequest request;
    request.purpose = FileDialogPurpose::LineEndsRepairCopy;
    request.save = true;
    request.title = "Select a Name for the new Version";
    request.filter = "All Files (*.*)|*.*";
    request.initial_dir = FolderPart(path);
    std::string chosen;
    // The dialog comes back until a name is given; a front end that cannot ask gives up here.
    for (int attempt = 0; chosen.empty(); ++attempt) {
      const FileDialogResult result = services.FileDialog(request);
      if (result.accepted) chosen = result.path();
      if (chosen.empty() && attempt >= 1000) return {};
    }
    if (FileExists(chosen)) {
      throw QuillonError(err::FileAccess, "CheckUnixLineEnds", "File already exists", ErrorLocation{chosen});
    }
    try {
      const std::string repaired = ConvertToDos(path, pump);
      std::error_code ec;
      std::filesystem::rename(repaired, chosen, ec);
      if (ec) {
        // Another file system: copy, then remove the temporary file.
        std::filesystem::copy_file(repaired, chosen, ec);
        std::filesystem::remove(repaired);
        if (ec) throw std::system_error(ec, "cannot create " + chosen);
      }
    } catch (const std::system_error& e) {
      raise_file_error(chosen, e);
    }
    return chosen;
  }
  return {};
}

}  // namespace quillon
