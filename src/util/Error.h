#pragma once
// The one exception family for what stops a conversion run.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillon {

// Run-time error numbers the readers, writers and tables raise; each stands for one kind of
// failure only. The numbers follow the classic run-time error table where it has the meaning.
namespace err {
inline constexpr int InvalidArgument = 5;       // a value GDAL cannot take: a coordinate system it does not
                                                // know, a point it cannot reproject, a driver it lacks
inline constexpr int Overflow = 6;              // a value too large for where it goes
inline constexpr int SubscriptOutOfRange = 9;   // an index, field or row that is not there
inline constexpr int TypeMismatch = 13;         // text that should be a number, or a line of the wrong form
inline constexpr int UserInterrupt = 18;        // the user cancelled a question the run cannot go on without
inline constexpr int FileNotFound = 53;         // a file the run needs does not exist
inline constexpr int FileAlreadyExists = 58;    // a file that must be new exists
inline constexpr int InputPastEndOfFile = 62;   // the file ends inside something it began
inline constexpr int BadRecordNumber = 63;      // a record number outside a table file
inline constexpr int FileAccess = 75;           // opening, creating, reading, writing or renaming failed
inline constexpr int InvalidFileFormat = 321;   // the bytes do not follow the file's format
inline constexpr int ByteOrder = 1023;          // a byte-order letter other than I or M
inline constexpr int FileNameNotEntered = 50001;  // an operation before a file was given or opened
inline constexpr int NoFormatHandler = 50002;  // the chosen format has no reader or writer in this build
}  // namespace err

// Where an error happened; every field is optional. Lines and records count from 1.
struct ErrorLocation {
  std::string file;
  std::int64_t line = 0;     // 1-based text line, 0 when not known
  std::int64_t record = 0;   // 1-based record of a binary file, 0 when not known
  std::int64_t offset = -1;  // byte offset, -1 when not known
};

class QuillonError : public std::runtime_error {
 public:
  // source: the class (or, for a free function, the function) that raised the error.
  QuillonError(int number, std::string source, std::string description, ErrorLocation where = {});

  int number() const noexcept { return m_number; }
  const std::string& source() const noexcept { return m_source; }
  const std::string& description() const noexcept { return m_description; }
  const ErrorLocation& where() const noexcept { return m_where; }

  // A copy that also names the file (and line or record) unless it already does.
  QuillonError located(const ErrorLocation& where) const;

 private:
  static std::string compose(int number, const std::string& description, const ErrorLocation& where);

  int m_number;
  std::string m_source;
  std::string m_description;
  ErrorLocation m_where;
};

// The standard text of a numbered run-time error ("Overflow", "Type mismatch", ...).
std::string standard_error_text(int number);

// Text from a file quoted in a message: in double quotes, cut after its first 80 characters
// ("..." says so), so that a binary file's "line" does not fill the screen.
std::string quoted_excerpt(std::string_view text);

// Raises a standard run-time error with its usual text, from source (the raising class).
[[noreturn]] void raise_error(int number, const char* source, ErrorLocation where = {}, std::string detail = {});

}  // namespace quillon
