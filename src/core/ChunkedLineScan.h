#pragma once
// The layer scan of a large text file cut into pieces, each read on a thread of its own: a scan
// that looks at each line by itself (the Landmark ASCII one) needs no line before it, so the
// pieces go side by side and the results join in file order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/Services.h"

namespace quillon {

// Pieces are at least this long, so that a thread always has enough to do.
inline constexpr std::int64_t kMinScanPieceBytes = std::int64_t{1} << 20;

// The pieces a file of length bytes is cut into with at most threads threads; 1 for a file too
// small for two pieces, or a single thread.
int scan_pieces(std::int64_t length, int threads);

// Hands every line of the file at path to take(piece, line): the lines that start in piece k, in
// order, on the thread of piece k, the file cut into pieces of about equal length. Lines end at
// CR, LF or CR LF, and after the last line end there is a line only when bytes follow it, as
// TextLineReader reads them. Meanwhile the calling thread shows the scan window as
// scan_layer_lines does (the file length, the bytes read in whole 128-byte units) and gives the
// events their turn; an error they raise stops the pieces and is raised here. False when the file
// cannot be opened (errno says why); a read that fails ends the piece, as the end of the file does.
bool scan_lines_in_pieces(Services& services, const std::string& path, int pieces,
                          const std::function<void(int piece, std::string_view line)>& take);

}  // namespace quillon
