#pragma once
// Every format of this build declared, with no reader or writer: a test attaches its own.
#include "core/FormatRegistry.h"
#include "formats/register_all.h"

namespace quillon::test {

inline FormatRegistry declared_formats() {
  FormatRegistry registered;
  register_all_formats(registered);
  FormatRegistry declared;
  for (FormatInfo f : registered.all()) {
    f.make_reader = nullptr;
    f.make_writer = nullptr;
    f.make_reader_with_tables = nullptr;
    declared.add(std::move(f));
  }
  return declared;
}

}  // namespace quillon::test
