// quillon-benchgen FOLDER MEGABYTES [dxf|shp|asc|cdf ...]: writes the benchmark inputs.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "bench/InputGenerator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quillon-benchgen FOLDER MEGABYTES [dxf|shp|asc|cdf ...]\n");
    return 2;
  }
  const std::string_view mb_text = argv[2];
  std::uint64_t mb = 0;
  // Parsing into an unsigned type refuses a minus sign, and a number too large for 64 bits also
  // gives an error code.
  if (std::from_chars(mb_text.data(), mb_text.data() + mb_text.size(), mb).ec != std::errc{} || mb == 0) {
    std::fprintf(stderr, "quillon-benchgen: %s is not a size in MB\n", argv[2]);
    return 2;
  }
  try {
    quillon::bench::InputGenerator gen(argv[1], mb * 1000 * 1000);
    const bool all = argc == 3;
    // With no format named, i already equals argc; "all" lets the body run once, and the break
    // below ends the loop. argv[i] is not read in that case.
    for (int i = 3; i < argc || all; ++i) {
      const std::string_view what = all ? "all" : argv[i];
      if (what == "dxf" || what == "all") std::printf("map.dxf %llu\n", static_cast<unsigned long long>(gen.write_dxf()));
      if (what == "shp" || what == "all") std::printf("map.shp %llu\n", static_cast<unsigned long long>(gen.write_shapefile()));
      if (what == "asc" || what == "all") std::printf("map.asc %llu\n", static_cast<unsigned long long>(gen.write_ascii()));
      if (what == "cdf" || what == "all") std::printf("map.cdf %llu\n", static_cast<unsigned long long>(gen.write_cdf()));
      if (all) break;
    }
  } catch (const std::exception& e) {
    // Failures to create or write a file arrive here as exceptions and give status 1; wrong
    // arguments give 2.
    std::fprintf(stderr, "quillon-benchgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
