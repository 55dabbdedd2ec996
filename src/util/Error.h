#pragma once
// The one exception family for what stops a conversion run.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quillon {

// Run-time error numbers the readers, writers and tables raise.
namespace err {
// A value the operation cannot take: a coordinate system GDAL does not know, a point it cannot
// reproject, a GDAL driver that is not there or cannot write.
inline constexpr int InvalidArgument = 5;
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int ByteOrder = 1023;
inline constexpr int FileNameNotEntered = 50001;
// File-system failures that the formats do not number themselves (open, create, rename).
inline constexpr int FileAccess = 75;
}  // namespace err

// Where an error happened; every field is optional.
struct ErrorLocation {
  std::string file;
  std::int64_t line = 0;     // 1-based text line, 0 when not known
  std::int64_t record = -1;  // 0-based record of a binary file, -1 when not known
  std::int64_t offset = -1;  // byte offset, -1 when not known
};

class QuillonError : public std::runtime_error {
 public:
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

// Raises a standard run-time error with its usual text.
[[noreturn]] void raise_error(int number, ErrorLocation where = {}, std::string detail = {});

}  // namespace quillon
