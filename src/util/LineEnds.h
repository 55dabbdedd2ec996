#pragma once
// Detecting and repairing text files whose lines end in a bare line feed.
#include <functional>
#include <string>

namespace quillon {

// True when the first 20 bytes of the file hold a CR followed by an LF.
bool has_dos_line_end_at_start(const std::string& path);

// Copies the file into a new "U2D" temporary file, inserting a CR before every LF that the file
// does not already precede with one, and returns the copy's path. after_chunk runs after each
// block is written (the window system's pending events). A failure raises the file-access error
// naming the file that failed; the temporary file is removed then.
std::string convert_to_dos(const std::string& path, const std::function<void()>& after_chunk = {});

}  // namespace quillon
