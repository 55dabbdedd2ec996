#pragma once
// Runs through every reader and writer: services that answer every format's questions (the code
// tables of examples/tables, a township/range table, the first attribute field) and sample inputs
// with fractional coordinates, text angles and sizes in each readable format.
#include <string>
#include <utility>
#include <vector>

#include "formats/shp/ShpTestFiles.h"
#include "core/ConversionRun.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"

namespace quillon::test {

// The short names of every writer.
inline const std::vector<std::string> kAllWriters = {"asc", "dxf", "cdf", "shp", "grd", "gpkg", "geojson"};

// The township/range table the grid writer is given.
inline std::string write_grid_table(const TempDir& dir, const std::string& name = "grid.dbf") {
  return dir.write(name, make_dbf({{"TWP", 4}, {"RGE", 4}, {"SEC", 4}},
                                 {{"12", "5", "14"}, {"7", "3W", "2"}, {"1N", "2E", "36"}}));
}

// Answers every question of every format without a window.
class AllFormatsServices : public ShpServices {
 public:
  explicit AllFormatsServices(std::string grid_table) : m_grid(std::move(grid_table)) {
    program_folder_path = QUILLON_BIN_DIR;
    save_setting("CDFMAP", "Locations", "$CDF.MAP", QUILLON_SOURCE_DIR "/examples/tables/$CDF.MAP");
    save_setting("LNGSL", "Locations", "$LNGSL.DAT", QUILLON_SOURCE_DIR "/examples/tables/$LNGSL.DAT");
    tr_fields = {"TWP", "RGE", "SEC"};
  }
  FileDialogResult file_dialog(const FileDialogRequest& request) override {
    if (request.purpose != FileDialogPurpose::TownshipRangeTable) return ScriptedServices::file_dialog(request);
    FileDialogResult chosen;
    chosen.accepted = true;
    chosen.paths = {m_grid};
    return chosen;
  }

 private:
  std::string m_grid;
};

// One conversion between two formats named by short name.
inline RunSummary convert_formats(Services& services, RunHooks& hooks, const std::string& in, const std::string& from,
                                 const std::string& out, const std::string& to) {
  static const FormatRegistry registry = [] {
    FormatRegistry r;
    register_all_formats(r);
    return r;
  }();
  ConversionRun run(services, hooks);
  return run.run({in, out, registry.by_short_name(from), registry.by_short_name(to), {}});
}

struct SampleInput {
  std::string format;  // short name of its reader
  std::string path;
};

// Writes the sample inputs into dir: the field map (ASCII), the DXF fixture with every entity kind,
// the map overlay fixture, and a CDF file and a Shapefile set converted from the first two.
inline std::vector<SampleInput> make_sample_inputs(const TempDir& dir) {
  std::vector<SampleInput> inputs = {
      {"asc", dir.write("field.asc", read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc"))},
      {"dxf", dir.write("kinds.dxf", read_file_bytes(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf"))},
      {"mol", dir.write("overlay.mol", read_file_bytes(QUILLON_FIXTURES_DIR "/mol/four_records.mol"))},
  };
  TempDir scratch;
  AllFormatsServices services(write_grid_table(scratch));
  RunHooks hooks;
  convert_formats(services, hooks, inputs[0].path, "asc", dir.file("field.cdf"), "cdf");
  inputs.push_back({"cdf", dir.file("field.cdf")});
  services.shape_type = kShapePoint;
  convert_formats(services, hooks, inputs[1].path, "dxf", dir.file("kinds.shp"), "shp");
  inputs.push_back({"shp", dir.file("kinds.shp")});
  return inputs;
}

}  // namespace quillon::test
