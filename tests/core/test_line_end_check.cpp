/*
 * Checks what check_unix_line_ends does with a file whose lines end in a bare line feed: it asks
 * Yes, No or Cancel, then repairs the file in place, writes a repaired copy under a name chosen in
 * a dialog, or throws RunCancelled. The answers are queued in ScriptedServices before the call,
 * which takes them in order and records its messages and dialogs there. The tests then compare
 * those records, the returned path and the bytes on disk. The fixture also redirects the temporary
 * folder to one of its own, so that leftovers can be seen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/LineEndCheck.h"
#include "support/TestSupport.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {
namespace {

using test::read_file_bytes;
using test::ScriptedServices;
using test::TempDir;
namespace fs = std::filesystem;

const std::string kUnixText = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
// The same eight lines as kUnixText with a carriage return before each line feed, so the two
// differ by eight bytes. Comparing a repaired file with it byte for byte also shows that the
// leading spaces and the last line end survive.
const std::string kDosText = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

class LineEndCheck : public ::testing::Test {
 protected:
  bool temp_folder_empty() const { return fs::is_empty(m_tmp.path()); }
  static FileDialogResult chosen(const std::string& path) {
    FileDialogResult r;
    r.accepted = true;
    r.paths = {path};
    r.filter_index = 1;
    return r;
  }

  // The order of these members matters: m_tmp_folder is built from m_tmp's path, so m_tmp must
  // come first. Destruction runs in reverse, which keeps the folder alive for as long as the
  // redirection to it.
  TempDir m_tmp, m_files;
  test::ScopedTempFolder m_tmp_folder{m_tmp.path().string()};
  ScriptedServices m_services;
};

TEST_F(LineEndCheck, TheMessageText) {
  // Three of these lines end in a space before the line break. The spaces are part of the compared
  // text, so an editor that trims them would break the test.
  const std::string expected =
      "This file appears to come from a UNIX\r\n"
      "based system. It does not have both the\r\n"
      "carriage return and line feed characters \r\n"
      "required for proper interpretation. Choose\r\n"
      "From the menu below what you want to do. \r\n"
      "\r\n"
      "Yes    : Overwrite the original with the fixed version \r\n"
      "No     : Create a fixed version in a new location\r\n"
      "Cancel : Abort the conversion";
  EXPECT_EQ(unix_line_ends_message(), expected);

  const std::string input = m_files.write("map.dxf", kUnixText);
  // Cancel ends the call after a single question, which leaves exactly one recorded message to
  // look at.
  m_services.message_answers = {MsgResult::Cancel};
  EXPECT_THROW(check_unix_line_ends(input, m_services), RunCancelled);
  // An assertion that stops the test, because messages[0] below would be out of range if nothing
  // had been asked.
  ASSERT_EQ(m_services.messages.size(), 1u);
  EXPECT_EQ(m_services.messages[0].title, "Problem with Input");
  EXPECT_EQ(m_services.messages[0].text, expected);
  EXPECT_EQ(m_services.messages[0].icon, MsgIcon::None);
  EXPECT_EQ(m_services.messages[0].buttons, MsgButtons::YesNoCancel);
  // Enter makes a repaired copy: it never changes the input file.
  EXPECT_EQ(m_services.messages[0].default_answer, MsgResult::No);
}

TEST_F(LineEndCheck, ADosFilePassesWithoutAQuestion) {
  const std::string input = m_files.write("map.dxf", kDosText);
  EXPECT_EQ(check_unix_line_ends(input, m_services), input);
  EXPECT_TRUE(m_services.messages.empty());
  EXPECT_EQ(read_file_bytes(input), kDosText);
}

TEST_F(LineEndCheck, YesOverwritesTheOriginal) {
  const std::string input = m_files.write("map.dxf", kUnixText);
  // Mode 0444 makes the input read-only, so Yes has to work even where the file could not simply
  // be opened for writing by its owner.
  fs::permissions(input, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);  // read-only
  m_services.message_answers = {MsgResult::Yes};
  EXPECT_EQ(check_unix_line_ends(input, m_services), input);
  EXPECT_EQ(read_file_bytes(input), kDosText);
  // The repaired temporary copy took the original's place; nothing is left behind.
  EXPECT_TRUE(temp_folder_empty());
  // The mode goes from 0444 to 0644: the owner gains write permission, while group and others keep
  // only read.
  EXPECT_EQ(fs::status(input).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_GT(m_services.events, 0);
  EXPECT_TRUE(m_services.dialogs.empty());
}

TEST_F(LineEndCheck, ACancelledNameGoesBackToTheQuestion) {
  const std::string input = m_files.write("map.dxf", kUnixText);
  // The mode is fixed at 0644 so that the comparison with the copy below does not depend on the
  // umask, and a copy made as 0600 would fail it.
  fs::permissions(input, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const std::string copy = m_files.file("fixed.dxf");
  // An accepted dialog with an empty path is a different case from a cancelled one, but it must
  // lead back to the question in the same way.
  FileDialogResult empty_name;
  empty_name.accepted = true;
  empty_name.paths = {""};
  // Each No pairs with one dialog answer: the first meets the cancelled dialog, the second the
  // empty name, and the third the usable name that ends the loop.
  m_services.message_answers = {MsgResult::No, MsgResult::No, MsgResult::No};
  m_services.dialog_answers = {FileDialogResult{}, empty_name, chosen(copy)};

  EXPECT_EQ(check_unix_line_ends(input, m_services), copy);
  EXPECT_EQ(m_services.messages.size(), 3u);  // the question before each name dialog
  ASSERT_EQ(m_services.dialogs.size(), 3u);  // cancelled, empty, then a name
  for (const auto& d : m_services.dialogs) {
    EXPECT_EQ(d.title, "Select a Name for the new Version");
    EXPECT_EQ(d.filter, "All Files (*.*)|*.*");
    EXPECT_EQ(d.initial_dir, add_backslash(m_files.path().string()));
    EXPECT_TRUE(d.save);
    EXPECT_EQ(d.purpose, FileDialogPurpose::LineEndsRepairCopy);
  }
  EXPECT_EQ(read_file_bytes(copy), kDosText);
  EXPECT_EQ(read_file_bytes(input), kUnixText);
  // The copy is readable as the original is, not only by its owner.
  EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::status(input).permissions() & fs::perms::all);
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(LineEndCheck, CancelAfterACancelledNameEndsTheRun) {
  const std::string input = m_files.write("map.dxf", kUnixText);
  // No dialog answer is queued, yet one dialog is expected. It must count as cancelled for the
  // second question to appear and take the Cancel.
  m_services.message_answers = {MsgResult::No, MsgResult::Cancel};
  EXPECT_THROW(check_unix_line_ends(input, m_services), RunCancelled);
  EXPECT_EQ(m_services.messages.size(), 2u);
  EXPECT_EQ(m_services.dialogs.size(), 1u);
  EXPECT_EQ(read_file_bytes(input), kUnixText);
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(LineEndCheck, NoWithTheNameOfAnExistingFileIsAnError) {
  const std::string input = m_files.write("map.dxf", kUnixText);
  // The known content would show at once if the existing file were overwritten.
  const std::string taken = m_files.write("taken.dxf", "keep me");
  m_services.message_answers = {MsgResult::No};
  m_services.dialog_answers = {chosen(taken)};
  try {
    check_unix_line_ends(input, m_services);
    // FAIL returns from the test, so the checks after the catch block run only when the error was
    // thrown.
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::FileAlreadyExists);
    EXPECT_EQ(e.where().file, taken);
  }
  EXPECT_EQ(read_file_bytes(taken), "keep me");
  EXPECT_EQ(read_file_bytes(input), kUnixText);
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(LineEndCheck, CancelEndsTheRunAndLeavesTheFile) {
  const std::string input = m_files.write("map.dxf", kUnixText);
  m_services.message_answers = {MsgResult::Cancel};
  EXPECT_THROW(check_unix_line_ends(input, m_services), RunCancelled);
  EXPECT_EQ(read_file_bytes(input), kUnixText);
  EXPECT_TRUE(m_services.dialogs.empty());
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(LineEndCheck, ATemporaryFolderOnAnotherFileSystem) {
  // The repaired version is made beside its target, never in the temporary folder, so a temporary
  // folder on another device plays no part.
  struct stat shm {}, files {};
  // Equal st_dev values mean that both folders are on one file system, where the test would prove
  // nothing. It is skipped then, and also when either stat call fails.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(m_files.path().c_str(), &files) != 0 || shm.st_dev == files.st_dev)
    GTEST_SKIP() << "no second file system at hand";
  const fs::path other = fs::path("/dev/shm") / fs::path(m_tmp.path()).filename();
  // create_directory returns false if the folder is already there, so the test stops instead of
  // sharing, and later deleting, a folder it did not make.
  ASSERT_TRUE(fs::create_directory(other));
  // Removes the folder on every way out of the test, including a failed assertion. It is declared
  // before elsewhere and so destroyed after it, which means the folder exists for as long as it is
  // set as the temporary folder.
  struct Cleanup {
    fs::path p;
    ~Cleanup() { fs::remove_all(p); }
  } cleanup{other};
  test::ScopedTempFolder elsewhere(other.string());

  const std::string input = m_files.write("map.dxf", kUnixText);
  // One queue serves both calls: Yes goes to the first file and No to the second, which then takes
  // the dialog answer queued further down.
  m_services.message_answers = {MsgResult::Yes, MsgResult::No};
  EXPECT_EQ(check_unix_line_ends(input, m_services), input);
  EXPECT_EQ(read_file_bytes(input), kDosText);

  const std::string second = m_files.write("second.dxf", kUnixText);
  const std::string copy = m_files.file("second_fixed.dxf");
  m_services.dialog_answers = {chosen(copy)};
  EXPECT_EQ(check_unix_line_ends(second, m_services), copy);
  EXPECT_EQ(read_file_bytes(copy), kDosText);
  EXPECT_EQ(read_file_bytes(second), kUnixText);
  EXPECT_TRUE(fs::is_empty(other));
}

TEST_F(LineEndCheck, AFileThatCannotBeReadIsAnErrorNotAQuestion) {
  // Nothing has been written under this name, so the error must come from reading the file, before
  // any question is asked.
  EXPECT_THROW(check_unix_line_ends(m_files.file("missing.dxf"), m_services), QuillonError);
  EXPECT_TRUE(m_services.messages.empty());
}

}  // namespace
}  // namespace quillon
