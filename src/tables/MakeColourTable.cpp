// Writes the standard colour table file given as the only argument.
#include <cstdio>

#include "tables/ColourTable.h"
#include "util/File.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_colour_table OUTPUT\n");
    return 2;
  }
  const auto bytes = quillon::standard_colour_table_bytes();
  quillon::File out = quillon::File::open(argv[1], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() || !out.close()) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
