// Writes the standard colour table file given as the only argument.
#include <cstdio>

#include "tables/ColourTable.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_colour_table OUTPUT\n");
    return 2;
  }
  const auto bytes = quillon::standard_colour_table_bytes();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
