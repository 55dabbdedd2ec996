#pragma once
// Maps each format's list text and short name to the factories of its reader and writer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Reader.h"
#include "core/Services.h"
#include "core/Writer.h"

namespace quillon {

using ReaderFactory = std::function<std::unique_ptr<Reader>(Services&)>;
using WriterFactory = std::function<std::unique_ptr<Writer>(Services&)>;

struct FormatInfo {
  std::string list_text;   // "AutoCAD DXF File (*.dxf)", compared exactly
  std::string short_name;  // "dxf"
  std::string extension;   // ".dxf", the point and three letters inside the brackets
  bool window_input = false;   // listed in the main window's input formats
  bool window_output = false;  // listed in its output formats
  bool multiple_input = false; // several Shapefiles of one folder into one output
  bool no_layers = false;      // the writer wants no layer matching (reader's Layered set false)
  ReaderFactory make_reader;
  WriterFactory make_writer;
};

class FormatRegistry {
 public:
  // Knows every format by name from the start; readers and writers attach as they register.
  FormatRegistry();

  // Adds a format after those known from the start; one of the same short name is replaced.
  void add(FormatInfo format);
  void register_reader(const std::string& short_name, ReaderFactory factory);
  void register_writer(const std::string& short_name, WriterFactory factory);

  const FormatInfo* by_list_text(const std::string& list_text) const;
  const FormatInfo* by_short_name(const std::string& short_name) const;
  // A short name or a list text.
  const FormatInfo* find(const std::string& name) const;
  // The format whose extension the path has (any letter case); multiple input never.
  const FormatInfo* by_path_extension(const std::string& path, bool for_output) const;

  const std::vector<FormatInfo>& all() const { return m_formats; }
  // The main window's two lists, in their order.
  std::vector<std::string> window_input_list() const;
  std::vector<std::string> window_output_list() const;

 private:
  FormatInfo* mutable_by_short_name(const std::string& short_name);
  std::vector<FormatInfo> m_formats;
};

}  // namespace quillon
