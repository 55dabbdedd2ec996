#pragma once
// LineWriter: a text file written line by line, each line ended by CR LF, as the CDF, DXF and
// Landmark ASCII writers write theirs. Lines gather in one buffer and reach the file a block at a
// time, straight past the stream's own buffer. A line may be built in place in that buffer
// (begin_line, end_line), so a writer puts its numbers where they go without a string between.
//
// A block the file does not take is remembered, not raised, and writing goes on: the owner
// checks failed() (or the result of close) where it suits it and words the error itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/File.h"

namespace quillon {

class LineWriter {
 public:
  LineWriter() = default;
  // Writes out what is buffered and closes the file quietly: a writer that was never finished
  // still leaves every line it was given.
  ~LineWriter() { close_quietly(); }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Opens path with the stdio mode ("wb" creates or empties it, "ab" appends), completing the
  // file open before quietly; false when it cannot be opened (errno says why).
  bool open(const std::string& path, const char* mode = "wb");
  bool is_open() const { return m_file.is_open(); }
  // The last path given to open.
  const std::string& path() const { return m_path; }

  // Room for at most capacity bytes, to be written in place and ended by end_line; what is
  // written there may hold line ends of its own. Without an open file the lines go nowhere.
  char* begin_line(std::size_t capacity) {
    if (m_buffer.size() - m_used < capacity + 2) make_room(capacity + 2);
    return m_buffer.data() + m_used;
  }
  // Ends the line begun by begin_line at end (past its last byte) with CR LF.
  void end_line(char* end) {
    *end++ = '\r';
    *end++ = '\n';
    m_used = static_cast<std::size_t>(end - m_buffer.data());
  }
  // Writes line and CR LF.
  void write_line(std::string_view line);

  // Bytes given since the file was opened, those still buffered included.
  std::int64_t size() const { return m_flushed + static_cast<std::int64_t>(m_used); }
  // True once a block could not be written since the file was opened; error() is the errno of
  // the first such failure (0 when the system gave none).
  bool failed() const { return m_failed; }
  int error() const { return m_error; }

  // Writes out what is buffered and closes the file; false when that or an earlier block failed,
  // error() then saying why. True when no file was open.
  bool close();
  void close_quietly() noexcept;

 private:
  // Writes out what is buffered, then makes sure at least size bytes are free.
  void make_room(std::size_t size);
  void flush();
  void fail_with(int error);

  File m_file;
  std::string m_path;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
  std::int64_t m_flushed = 0;
  bool m_failed = false;
  int m_error = 0;
};

}  // namespace quillon
