#pragma once
// The drawing extents a DXF file's HEADER section states ($EXTMIN and $EXTMAX).
#include <optional>
#include <string>

#include "core/Extents.h"

namespace quillon::detail {

// The box of $EXTMIN and $EXTMAX; nullopt when the file does not begin with a HEADER section that
// holds both, or when the box is not plausible. Reads the header alone and never raises: a broken
// file is reported by the reading that follows.
std::optional<Extents> dxf_header_extents(const std::string& path);

}  // namespace quillon::detail
