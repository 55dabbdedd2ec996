#pragma once
// The Landmark ASCII tokenizer: hands out the records of a file one line at a time, skipping
// blank lines, and holds the one line a block reads ahead of itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/Error.h"
#include "util/TextLineReader.h"

namespace quillon {

class AsciiLineSource {
 public:
  // Opens path from its start, forgetting any line put back; false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  bool is_open() const { return m_lines.is_open(); }

  // The next record line: the line put back if there is one, else the next line of the file that
  // is not blank. The view lasts until the next call. False when the file is exhausted.
  bool next_record(std::string_view& line);
  // How many times next_record was called: a view it gave lasts until the count moves on.
  std::uint64_t reads() const { return m_reads; }
  // Keeps line to be handed out again by the next next_record, with the number of the line last
  // handed out (the line that ended a block belongs to the next entity).
  void put_back(std::string_view line);
  bool has_put_back() const { return m_has_pending; }

  // True when neither a put-back line nor any byte of the file is left.
  bool exhausted() { return !m_has_pending && m_lines.at_end(); }
  // True when the file gave no line at all so far (an empty file).
  bool nothing_read() const { return m_lines.line_number() == 0; }

  // The file and the 1-based number of the line last handed out, for error messages.
  ErrorLocation where() const { return {m_lines.path(), m_current_line}; }
  // The line after the last one of the file, where reading past its end fails.
  ErrorLocation where_past_end() const { return {m_lines.path(), m_lines.line_number() + 1}; }

  // The read position in 128-byte units and the file length in bytes.
  double block_position() const { return m_lines.block_position(); }
  std::int64_t file_length() const { return m_lines.file_length(); }

 private:
  TextLineReader m_lines;
  std::string m_pending;
  std::string m_handed;  // the put-back line while it is handed out again
  std::int64_t m_pending_line = 0;
  std::int64_t m_current_line = 0;
  std::uint64_t m_reads = 0;
  bool m_has_pending = false;
};

}  // namespace quillon
