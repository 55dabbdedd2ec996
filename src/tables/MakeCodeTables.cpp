// Writes "$CDF.MAP" and "$LNGSL.DAT" from a readable list (see tables/CodeTableBuilder.h).
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "tables/CodeTableBuilder.h"

// Exits with 2 for a wrong argument count, 1 for a failure and 0 on success.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_code_tables LIST CDF_MAP_OUTPUT LNGSL_OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    // The list is parsed completely before the writer is called, so a list that raises an error in
    // parsing leaves both outputs untouched.
    quillon::write_code_tables(quillon::parse_code_table_list(text, argv[1]), argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_code_tables: %s\n", e.what());
    return 1;
  }
  return 0;
}
