#include "formats/shp/MultipleShapefileSteps.h"

#include "formats/shp/DbfReader.h"
#include "formats/shp/ShapefileReader.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

namespace {
// The attribute table beside a Shapefile, whatever its letter case; empty when there is none.
std::string table_of(const std::string& shapefile) { return find_sibling(shapefile, ".dbf"); }
}  // namespace

void MultipleShapefileSteps::set_selected_files(const std::vector<std::string>& folder_then_names) {
  m_files = folder_then_names;
}

std::string MultipleShapefileSteps::file_path(int k) const {
  if (k < 1 || k > file_count()) return {};
  return add_backslash(m_files[0]) + m_files[static_cast<std::size_t>(k)];
}

void MultipleShapefileSteps::prepare(Reader& reader) {
  (void)reader;
  std::unique_ptr<ScanWindow> loading = m_services.show_scan_window(ScanKind::Database);
  if (loading) loading->set_maximum(100);
  DbfReader table;
  const int n = file_count();
  for (int k = 1; k <= n; ++k) {
    const std::string path = file_path(k);
    const std::string found = table_of(path);
    // A missing table leaves the previous one open, which is read again.
    if (!found.empty()) table.set_filename(found);
    if (!table.is_open())
      throw QuillonError(err::FileNotFound, "MultipleShapefileSteps",
                         "Could not find file " + strip_extension(path) + ".dbf", ErrorLocation{path});
    const std::int32_t records = table.record_count();
    const std::int32_t last_field = table.last_field();
    for (std::int32_t r = 0; r <= records; ++r) {
      for (std::int32_t f = 0; f <= last_field; ++f) {
        m_selection.add_field_value(table.get_field_name(static_cast<std::int16_t>(f)), table.get_field_data(f, r));
        if (loading) {
          const double share = records > 0 ? static_cast<double>(r) / records : 0;
          loading->set_value(static_cast<float>((share + (k - 1)) / n * 100));
        }
        m_services.process_events();
      }
    }
  }
  // As the dialog's own loading does, the first field is the layer field until the user chooses.
  if (m_selection.layer_index() < 0 && !m_selection.field_names().empty()) m_selection.set_layer_index(0);
  loading.reset();  // closed before the field dialog opens over it
  m_services.choose_attribute_fields(m_selection);
}

void MultipleShapefileSteps::start_file(Reader& reader) {
  reader.set_field_selection(m_selection);
  if (auto* shapes = dynamic_cast<ShapefileReader*>(&reader))
    shapes->open_table(strip_extension(reader.filename()) + ".dbf");
}

bool MultipleShapefileSteps::advance(Reader& reader, int file_index, std::string& input_path) {
  if (file_index > file_count()) return false;
  input_path = file_path(file_index);
  reader.set_layered(false);
  return true;
}

}  // namespace quillon
