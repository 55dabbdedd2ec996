#include <cstdio>

#include "core/FormatRegistry.h"
#include "formats/register_all.h"

int main() {
  quillon::FormatRegistry registry;
  quillon::register_all_formats(registry);
  for (const auto& f : registry.all()) std::printf("%s\n", f.short_name.c_str());
  return 0;
}
