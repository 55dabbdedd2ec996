#pragma once
// What the fuzz entries share: one folder per fuzzing process, the input written there as the
// files of its format, and the formats with the code tables of the examples.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/FormatRegistry.h"
#include "formats/cdf/register_cdf.h"
#include "formats/register_all.h"
#include "util/TempFile.h"

namespace quillon::fuzz {

// Created once: creating a folder per input costs more than most readers.
inline const std::filesystem::path& process_folder() {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::path(temp_folder()) / ("quillon-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

inline void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Splits a Shapefile input at two 16-bit lengths in its first four bytes: the .shp, the .shx and
// the rest the .dbf.
inline void write_shapefile_set(const std::filesystem::path& shp, const std::uint8_t* data, std::size_t size) {
  std::size_t shp_len = size, shx_len = 0;
  if (size >= 4) {
    shp_len = (data[0] | (data[1] << 8)) % (size - 3);
    shx_len = (data[2] | (data[3] << 8)) % (size - 3 - shp_len + 1);
    data += 4;
    size -= 4;
  }
  if (shp_len > size) shp_len = size;
  if (shx_len > size - shp_len) shx_len = size - shp_len;
  write_file(shp, data, shp_len);
  auto shx = shp, dbf = shp;
  write_file(shx.replace_extension(".shx"), data + shp_len, shx_len);
  write_file(dbf.replace_extension(".dbf"), data + shp_len + shx_len, size - shp_len - shx_len);
}

// The input as a file of the format (a Shapefile input as its set); returns the path to read.
inline std::string write_input(const FormatInfo& format, const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path input = process_folder() / ("input" + format.extensions.front());
  if (format.short_name == "shp")
    write_shapefile_set(input, data, size);
  else
    write_file(input, data, size);
  return input.string();
}

// Every format; the CDF reader takes the code tables of the examples, so codes get layers and
// colours as in a real run.
inline FormatRegistry* fuzz_registry() {
  auto* registry = new FormatRegistry;
  register_all_formats(*registry);
  registry->set_reader("cdf", registry->by_short_name("cdf")->make_reader_with_tables({QUILLON_FUZZ_TABLES "/$CDF.MAP", QUILLON_FUZZ_TABLES "/$LNGSL.DAT"}));
  return registry;
}

}  // namespace quillon::fuzz
