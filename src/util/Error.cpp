/*
 * Turns an error number, a place and a detail into one exception whose what() text is complete
 * when thrown. raise_error looks up the standard text, appends the detail and throws; the
 * constructor has compose put the place in front and the number behind. A caller that knows more
 * about the place can throw the copy made by located, which composes the text afresh.
 */
#include "util/Error.h"

namespace quillon {

std::string standard_error_text(int number) {
  switch (number) {
    case err::InvalidArgument: return "Invalid procedure call or argument";
    case err::Overflow: return "Overflow";
    case err::SubscriptOutOfRange: return "Subscript out of range";
    case err::TypeMismatch: return "Type mismatch";
    case err::UserInterrupt: return "User interrupt occurred";
    case err::FileNotFound: return "File not found";
    case err::FileAlreadyExists: return "File already exists";
    case err::InputPastEndOfFile: return "Input past end of file";
    case err::BadRecordNumber: return "Bad record number";
    case err::FileAccess: return "Path/File access error";
    case err::InvalidFileFormat: return "Invalid file format";
    case err::ByteOrder: return "Byte order must be Intel or Motorola";
    case err::FileNameNotEntered: return "File Name not yet entered";
    case err::NoFormatHandler: return "No reader or writer for the format";
    default: return "Application-defined or object-defined error";
  }
}

// The base class is initialised before the members, so compose reads the parameters before they
// are moved from.
QuillonError::QuillonError(int number, std::string source, std::string description, ErrorLocation where)
    : std::runtime_error(compose(number, description, where)),
      m_number(number),
      m_source(std::move(source)),
      m_description(std::move(description)),
      m_where(std::move(where)) {}

std::string QuillonError::compose(int number, const std::string& description, const ErrorLocation& where) {
  std::string text;
  // A description that opens with its file ("x.shp ends at byte 300, ...") says where already.
  const bool names_itself = !where.file.empty() && description.starts_with(where.file);
  // File x.shp and record 3 give "x.shp, record 3: Overflow (error 6)"; without a file, the line,
  // record and offset are left out too.
  if (!where.file.empty() && !names_itself) {
    text += where.file;
    if (where.line > 0) text += ", line " + std::to_string(where.line);
    if (where.record > 0) text += ", record " + std::to_string(where.record);
    if (where.offset >= 0) text += ", byte " + std::to_string(where.offset);
    text += ": ";
  }
  text += description;
  text += " (error " + std::to_string(number) + ")";
  return text;
}

QuillonError QuillonError::located(const ErrorLocation& where) const {
  ErrorLocation merged = m_where;
  // What the error already knows stays and where fills only the gaps, field by field; offset 0
  // counts as known.
  if (merged.file.empty()) merged.file = where.file;
  if (merged.line <= 0) merged.line = where.line;
  if (merged.record <= 0) merged.record = where.record;
  if (merged.offset < 0) merged.offset = where.offset;
  return QuillonError(m_number, m_source, m_description, merged);
}

std::string quoted_excerpt(std::string_view text) {
  constexpr std::size_t kMost = 80;
  if (text.size() <= kMost) return "\"" + std::string(text) + "\"";
  // cut is the first byte left out. For a three-byte character starting at byte 79, byte 80 is a
  // continuation byte, so cut moves to 79 and the whole character goes.
  std::size_t cut = kMost;
  // Never inside a UTF-8 sequence: back up over its continuation bytes.
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
  return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

void raise_error(int number, const char* source, ErrorLocation where, std::string detail) {
  std::string text = standard_error_text(number);
  if (!detail.empty()) text += ": " + detail;
  throw QuillonError(number, source, text, std::move(where));
}

}  // namespace quillon
