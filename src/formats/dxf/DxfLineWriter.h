#pragma once
// The writer's tokenizer: DXF group code and value lines, each ended by CR LF, on the shared
// line writer.
#include <string>
#include <string_view>

#include "util/LineWriter.h"

namespace quillon::detail {

class DxfLineWriter {
 public:
  // Opens path with the stdio mode ("wb", "ab"); a failure raises a file error naming path.
  void open(const std::string& path, const char* mode);
  // Flushes and closes; a write that failed on the way raises a file error naming the file.
  void close();
  bool is_open() const { return m_out.is_open(); }

  // The group code right-aligned in three characters, then the value, as given.
  void group(int code, std::string_view value);
  // A number value in its general text form (15 significant digits for a double, 7 for a float),
  // written without making a string.
  void number(int code, double value);
  void number(int code, float value);
  // A text value: a line break inside it would end the value line early and shift every line
  // after it, so CR and LF become spaces.
  void text(int code, std::string_view value);
  // The groups x_code, x_code + 10 and x_code + 20 of a point, as number() writes them.
  void point(int x_code, double x, double y, float z);
  // A VERTEX record as a POLYLINE holds one per vertex: code 0, its layer (a name without line
  // breaks) and its point.
  void vertex(std::string_view layer, double x, double y, float z);

 private:
  // Room for room bytes of group lines, after the check that the file is open.
  char* begin_groups(std::size_t room);
  // The code line of a group and room for value_room bytes of its value line; returns where the
  // value goes. end_group ends the last value line at value_end.
  char* begin_group(int code, std::size_t value_room);
  void end_group(char* value_end);
  // The file error naming the file; error is the system's reason, 0 for none.
  [[noreturn]] void fail(const char* what, int error) const;

  LineWriter m_out;
};

}  // namespace quillon::detail
