#include "core/FormatRegistry.h"

#include <stdexcept>

#include "util/Paths.h"

namespace quillon {

FormatRegistry::FormatRegistry() {
  // In the order of the main window's input list; the grid writer is not offered there.
  m_formats = {
      {"ESRI Shapefile (*.shp)", "shp", ".shp", true, true, false, false, {}, {}},
      {"AutoCAD DXF File (*.dxf)", "dxf", ".dxf", true, true, false, false, {}, {}},
      {"WinPICS Map Overlay (*.mol)", "mol", ".mol", true, false, false, false, {}, {}},
      {"Landmark ASCII File (*.asc)", "asc", ".asc", true, true, false, false, {}, {}},
      {"Geographix CDF File (*.cdf)", "cdf", ".cdf", true, true, false, false, {}, {}},
      {"Multiple Shapefile Input (*.shp)", "multishp", ".shp", true, false, true, false, {}, {}},
      {"T/R Digitizer Format (*.grd)", "grd", ".grd", false, false, false, true, {}, {}},
  };
}

FormatInfo* FormatRegistry::mutable_by_short_name(const std::string& short_name) {
  for (auto& f : m_formats)
    if (f.short_name == short_name) return &f;
  throw std::logic_error("unknown format " + short_name);
}

void FormatRegistry::add(FormatInfo format) {
  for (auto& f : m_formats)
    if (f.short_name == format.short_name) {
      f = std::move(format);
      return;
    }
  m_formats.push_back(std::move(format));
}

void FormatRegistry::register_reader(const std::string& short_name, ReaderFactory factory) {
  mutable_by_short_name(short_name)->make_reader = std::move(factory);
}

void FormatRegistry::register_writer(const std::string& short_name, WriterFactory factory) {
  mutable_by_short_name(short_name)->make_writer = std::move(factory);
}

const FormatInfo* FormatRegistry::by_list_text(const std::string& list_text) const {
  for (const auto& f : m_formats)
    if (f.list_text == list_text) return &f;
  return nullptr;
}

const FormatInfo* FormatRegistry::by_short_name(const std::string& short_name) const {
  for (const auto& f : m_formats)
    if (f.short_name == short_name) return &f;
  return nullptr;
}

const FormatInfo* FormatRegistry::find(const std::string& name) const {
  if (const auto* f = by_short_name(name)) return f;
  return by_list_text(name);
}

const FormatInfo* FormatRegistry::by_path_extension(const std::string& path, bool for_output) const {
  const std::string ext = ascii_lower(extension_of(path));
  for (const auto& f : m_formats) {
    if (f.multiple_input) continue;
    if (for_output ? !f.make_writer : !f.make_reader) continue;
    if (f.extension == ext) return &f;
  }
  return nullptr;
}

std::vector<std::string> FormatRegistry::window_input_list() const {
  std::vector<std::string> list;
  for (const auto& f : m_formats)
    if (f.window_input) list.push_back(f.list_text);
  return list;
}

std::vector<std::string> FormatRegistry::window_output_list() const {
  // The output list puts the formats in the order shp, dxf, asc, cdf: the input order without mol.
  std::vector<std::string> list;
  for (const auto& f : m_formats)
    if (f.window_output) list.push_back(f.list_text);
  return list;
}

}  // namespace quillon
