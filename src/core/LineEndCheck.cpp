#include "core/LineEndCheck.h"

#include <cstdio>
#include <filesystem>

#include "util/Error.h"
#include "util/LineEnds.h"
#include "util/Paths.h"

namespace quillon {

std::string unix_line_ends_message() {
  const char* lines[] = {
      "This file appears to come from a UNIX",
      "based system. It does not have both the",
      "carriage return and line feed characters ",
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

constexpr const char* kSource = "check_unix_line_ends";
constexpr int kMaxRounds = 1000;

// Moves the repaired copy to target. The temporary folder may lie on another file system, where a
// rename cannot reach: then the bytes are copied and the copy removed.
void move_repaired(const std::string& repaired, const std::string& target, bool replace) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::rename(repaired, target, ec);
  if (!ec) return;
  std::error_code ignored;
  if (ec != std::errc::cross_device_link) {
    fs::remove(repaired, ignored);
    raise_error(err::FileAccess, kSource, ErrorLocation{target}, "cannot rename the repaired copy here: " + ec.message());
  }
  ec.clear();
  fs::copy_file(repaired, target, replace ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
  fs::remove(repaired, ignored);
  if (ec) raise_error(err::FileAccess, kSource, ErrorLocation{target}, "cannot write the repaired copy: " + ec.message());
}

// The repaired file takes the original's permissions, made writable (the read-only attribute is
// cleared), instead of the temporary file's owner-only ones.
void keep_permissions(const std::string& original, const std::string& repaired) {
  std::error_code ec;
  const auto perms = std::filesystem::status(original, ec).permissions();
  if (!ec)
    std::filesystem::permissions(repaired, perms | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
}
}  // namespace

std::string check_unix_line_ends(const std::string& path, Services& services) {
  // A file that cannot be read is a read error, not a question about its line ends.
  if (!file_exists(path)) raise_error(err::FileNotFound, kSource, ErrorLocation{path});
  if (!services.offer_line_end_repair() || has_dos_line_end_at_start(path)) return path;
  auto pump = [&services] { services.process_events(); };
  // A front end that answers without a user could go back and forth for ever.
  for (int round = 0; round < kMaxRounds; ++round) {
    // Enter reads a repaired copy: it never changes the user's file.
    const MsgResult answer = services.question("Problem with Input", unix_line_ends_message(), MsgIcon::None,
                                               MsgButtons::YesNoCancel, MsgResult::No);
    if (answer == MsgResult::Yes) {
      const std::string repaired = convert_to_dos(path, pump);
      keep_permissions(path, repaired);
      // A rename over the original replaces it in one step; the original is never half written.
      move_repaired(repaired, path, true);
      return path;
    }
    if (answer != MsgResult::No) break;

    FileDialogRequest request;
    request.purpose = FileDialogPurpose::LineEndsRepairCopy;
    request.save = true;
    request.title = "Select a Name for the new Version";
    request.filter = "All Files (*.*)|*.*";
    request.initial_dir = folder_part(path);
    const FileDialogResult result = services.file_dialog(request);
    const std::string chosen = result.accepted ? result.path() : std::string();
    if (chosen.empty()) continue;  // back to the question
    if (file_exists(chosen)) raise_error(err::FileAlreadyExists, kSource, ErrorLocation{chosen});
    const std::string repaired = convert_to_dos(path, pump);
    keep_permissions(path, repaired);
    move_repaired(repaired, chosen, false);
    return chosen;
  }
  throw RunCancelled();
}

}  // namespace quillon
