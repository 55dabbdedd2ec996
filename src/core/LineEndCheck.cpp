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

// The repaired file takes the original's permissions, made writable (the read-only attribute is
// cleared), a copy too.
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
      // The repaired version replaces the original in one step; the original is never half written.
      convert_to_dos(path, path, pump);
      keep_permissions(path, path);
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
    convert_to_dos(path, chosen, pump);
    keep_permissions(path, chosen);
    return chosen;
  }
  throw RunCancelled();
}

}  // namespace quillon
