#pragma once
// The check every DXF file name goes through: offers to repair a file with bare line feeds.
#include <string>

#include "core/Services.h"

namespace quillon {

// The message box text of the line-end check, lines joined by CR LF.
std::string unix_line_ends_message();

// Returns the path to read from: the path itself (it has CR LF, was repaired in place on Yes, or
// the services read such files as they are) or the repaired copy chosen by the user on No, which is
// the question's default. A cancelled name dialog asks the question again; Cancel there raises
// RunCancelled.
std::string check_unix_line_ends(const std::string& path, Services& services);

}  // namespace quillon
