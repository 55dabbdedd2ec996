#pragma once
// Detecting and repairing text files whose lines end in a bare line feed.
#include <functional>
#include <string>

namespace quillon {

// True when the first 20 bytes of the file hold a CR followed by an LF.
bool has_dos_line_end_at_start(const std::string& path);

// Writes the file to target with a CR inserted before every LF that the file does not already
// precede with one; target may be the file itself. The repaired version is made beside target (a
// PendingFile) and takes target's name only when it is complete, so target is never half written
// and nothing is left behind. after_chunk runs after each block is written (the window system's
// pending events). A failure raises the file-access error naming the file that failed.
void convert_to_dos(const std::string& path, const std::string& target, const std::function<void()>& after_chunk = {});

}  // namespace quillon
