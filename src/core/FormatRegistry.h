#pragma once
// The formats of this build: each format's folder adds its own record (names, extensions, what it
// reads and writes, how the run and the front ends treat it) with the factories of its reader and
// writer. The registry knows no format of its own.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Reader.h"
#include "core/Services.h"
#include "core/Writer.h"

namespace quillon {

using ReaderFactory = std::function<std::unique_ptr<Reader>(Services&)>;
using WriterFactory = std::function<std::unique_ptr<Writer>(Services&)>;

// Explicit paths of the outside code tables; empty: searched for (core/TableLocation.h).
struct TablePaths {
  std::string code_table;   // "$CDF.MAP"
  std::string style_table;  // "$LNGSL.DAT"
};

struct FormatInfo {
  std::string short_name;     // "dxf"
  std::string list_text;      // "AutoCAD DXF File (*.dxf)", compared exactly
  std::string layer_heading;  // "AutoCAD DXF File Layer", the layer matching window's heading
  std::vector<std::string> extensions;  // ".dxf"; the first is the one in the list text's brackets
  // What the format can do; a build or a test may still lack the reader or writer.
  bool reads = false, writes = false;
  bool window_input = false;    // listed in the main window's input formats
  bool window_output = false;   // listed in its output formats
  bool multiple_input = false;  // several files of one folder into one output
  bool no_layers = false;       // the writer wants no layer matching (reader's Layered set false)
  bool writes_codes = false;    // the writer writes each entity's code
  // Formats of one family are named once, by this, in quillon-cli's help ("ogr:DRIVER"); empty:
  // by the short name.
  std::string family;
  // The quillon-cli options that answer this format's questions ("--shape-type").
  std::vector<std::string> options;
  // One of them that must be given, and the usage message when it is not.
  std::string required_option, required_option_message;
  ReaderFactory make_reader;
  WriterFactory make_writer;
  // A reader that opens the outside code tables itself: its factory for explicit table paths.
  std::function<ReaderFactory(const TablePaths&)> make_reader_with_tables;

  bool has_extension(const std::string& extension) const;  // any letter case
};

// Formats of one family, all named "PREFIX:NAME", whose members are known only by asking (GDAL's
// vector drivers, which take loading GDAL to list). quillon-cli's help names the family once; a
// member is found by its name, and the formats command lists them all.
struct FormatFamily {
  std::string name;    // "ogr:DRIVER", as the help names the family
  std::string prefix;  // "ogr:", in any letter case
  bool reads = false, writes = false;  // some member has a reader, a writer in this build
  std::vector<std::string> options;    // the quillon-cli options its members take
  // Every member, in their order.
  std::function<std::vector<FormatInfo>()> members;
  // The member of that name (the prefix and the rest in any letter case), if there is one.
  std::function<std::optional<FormatInfo>(const std::string& name)> member;
};

class FormatRegistry {
 public:
  // Adds a format; one registered again under its short name replaces its record in place, so the
  // lists keep the order in which the formats first registered. Records never move.
  void add(FormatInfo format);
  // Puts another reader or writer into a registered format (a front end's or a test's own);
  // false when no format has that short name.
  bool set_reader(const std::string& short_name, ReaderFactory factory);
  bool set_writer(const std::string& short_name, WriterFactory factory);

  const FormatInfo* by_list_text(const std::string& list_text) const;
  const FormatInfo* by_short_name(const std::string& short_name) const;
  // A short name, a list text or a family member's name.
  const FormatInfo* find(const std::string& name) const;
  // The format whose extension the path has (any letter case); multiple input never.
  const FormatInfo* by_path_extension(const std::string& path, bool for_output) const;
  // The first format that reads several files at once, or nullptr.
  const FormatInfo* multiple_input_format() const;
  // The format listed for input that reads one file of the kind the multiple-input format reads.
  const FormatInfo* single_input_for(const FormatInfo& multiple) const;

  // In the order of registration; the members of the families are not among them.
  const std::deque<FormatInfo>& all() const { return m_formats; }

  // Adds a family; one of the same name replaces it.
  void add_family(FormatFamily family);
  // In the order of registration.
  const std::vector<FormatFamily>& families() const { return m_families; }
  // The member of a family that name names ("ogr:MapInfo File", any letter case), asking the
  // family (which may load what it needs); nullptr when the name has no family's prefix or the
  // family has no such member. The record stays where it is for the registry's life, and copies
  // of the registry share it.
  const FormatInfo* family_member(const std::string& name) const;
  // The main window's two lists, in their order.
  std::vector<const FormatInfo*> window_inputs() const;
  std::vector<const FormatInfo*> window_outputs() const;

 private:
  FormatInfo* mutable_by_short_name(const std::string& short_name);
  std::deque<FormatInfo> m_formats;  // a deque: the records stay where they are as more register
  std::vector<FormatFamily> m_families;
  // The family members asked for so far, shared by the copies of the registry.
  struct Members {
    std::mutex lock;
    std::deque<FormatInfo> found;
  };
  std::shared_ptr<Members> m_members = std::make_shared<Members>();
};

}  // namespace quillon
