// libFuzzer entries for the inputs that are not read through the conversion run: the dBASE
// table and the two code tables. QUILLON_FUZZ_TABLE selects one.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/shp/DBFInFilter.h"
#include "tables/CDFMap.h"
#include "tables/LNGSLMap.h"
#include "util/Error.h"
#include "util/TempFile.h"

namespace {

std::string write_input(const std::uint8_t* data, std::size_t size, const char* name) {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::path(quillon::TempFolder()) / ("quillon-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  const auto path = folder / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}

void read_dbf(const std::string& path) {
  quillon::DBFInFilter table;
  table.set_filename(path);
  const std::int32_t records = table.NumRecs();
  const std::int32_t fields = table.NumFields();
  for (std::int32_t f = 0; f <= fields; ++f) (void)table.GetFieldName(static_cast<std::int16_t>(f));
  // Every value of the first records, and the pass one past the last.
  for (std::int32_t r = 0; r <= records && r < 64; ++r)
    for (std::int32_t f = 0; f <= fields; ++f) (void)table.GetFieldData(f, r);
}

void read_cdf_map(const std::string& path) {
  quillon::CDFMap map;
  map.Create(path);
  const int count = map.Count();
  for (int i = 0; i <= count + 1 && i < 64; ++i) {
    std::string code = map.Code(i);
    (void)map.Description(i);
    (void)map.SearchCode(code);
    (void)map.SearchDesc(map.Description(i));
  }
}

void read_lngsl(const std::string& path) {
  quillon::LNGSLMap map;
  map.Create(path);
  const std::int32_t count = map.Count();
  for (std::int32_t i = 0; i <= count + 1 && i < 64; ++i) {
    const std::string description = map.Description(static_cast<std::int16_t>(i));
    std::int32_t record = map.SearchDesc(description);
    (void)map.LineColour(record);
    (void)map.TextColour(record);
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
