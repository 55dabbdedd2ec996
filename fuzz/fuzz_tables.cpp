// libFuzzer entries for the inputs that are not read through the conversion run: the dBASE
// table and the two code tables. QUILLON_FUZZ_TABLE selects one.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/shp/DbfReader.h"
#include "tables/CodeTable.h"
#include "tables/StyleTable.h"
#include "util/Error.h"
#include "util/TempFile.h"

namespace {

std::string write_input(const std::uint8_t* data, std::size_t size, const char* name) {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::path(quillon::temp_folder()) / ("quillon-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  const auto path = folder / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}

void read_dbf(const std::string& path) {
  quillon::DbfReader table;
  table.set_filename(path);
  const std::int32_t records = table.record_count();
  const std::int32_t fields = table.last_field();
  for (std::int32_t f = 0; f <= fields; ++f) (void)table.get_field_name(static_cast<std::int16_t>(f));
  // Every value of the first records, and the pass one past the last.
  for (std::int32_t r = 0; r <= records && r < 64; ++r)
    for (std::int32_t f = 0; f <= fields; ++f) (void)table.get_field_data(f, r);
}

void read_cdf_map(const std::string& path) {
  quillon::CodeTable map;
  map.create(path);
  const int count = map.count();
  for (int i = 0; i <= count + 1 && i < 64; ++i) {
    std::string code = map.code(i);
    (void)map.description(i);
    (void)map.search_code(code);
    (void)map.search_desc(map.description(i));
  }
}

void read_lngsl(const std::string& path) {
  quillon::StyleTable map;
  map.create(path);
  const std::int32_t count = map.count();
  for (std::int32_t i = 0; i <= count + 1 && i < 64; ++i) {
    const std::string description = map.description(static_cast<std::int16_t>(i));
    std::int32_t record = map.search_desc(description);
    (void)map.line_colour(record);
    (void)map.text_colour(record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string table = QUILLON_FUZZ_TABLE;
  try {
    if (table == "dbf") read_dbf(write_input(data, size, "input.dbf"));
    if (table == "cdfmap") read_cdf_map(write_input(data, size, "$CDF.MAP"));
    if (table == "lngsl") read_lngsl(write_input(data, size, "$LNGSL.DAT"));
  } catch (const quillon::QuillonError&) {
    // A clear error is the right answer to a broken table.
  }
  return 0;
}
