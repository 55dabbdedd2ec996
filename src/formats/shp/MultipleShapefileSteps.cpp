#include "formats/shp/MultipleShapefileSteps.h"

#include "formats/shp/DBFInFilter.h"
#include "formats/shp/ESRIInFilt.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

namespace {
// The attribute table beside a Shapefile, whatever its letter case; empty when there is none.
std::string table_of(const std::string& shapefile) { return FindSibling(shapefile, ".dbf"); }
}  // namespace

void MultipleShapefileSteps::SetSelectedFiles(const std::vector<std::string>& folder_then_names) {
  m_files = folder_then_names;
}

std::string MultipleShapefileSteps::FilePath(int k) const {
  if (k < 1 || k > FileCount()) return {};
  return AddBackslash(m_files[0]) + m_files[static_cast<std::size_t>(k)];
}

void MultipleShapefileSteps::Prepare(Reader& reader) {
  (void)reader;
  const std::unique_ptr<ScanWindow> loading = m_services.ShowScanWindow(ScanKind::Database);
  if (loading) loading->SetMaximum(100);
  DBFInFilter table;
  const int n = FileCount();
  for (int k = 1; k <= n; ++k) {
    const std::string path = FilePath(k);
    const std::string found = table_of(path);
    // A missing table leaves the previous one open, which is read again.
    if (!found.empty()) table.set_filename(found);
    if (!table.is_open())
      throw QuillonError(err::FileAccess, "MultipleShapefileSteps",
                         "Could not find file " + StripExtension(path) + ".dbf", ErrorLocation{path});
    const std::int32_t records = table.NumRecs();
    const std::int32_t last_field = table.NumFields();
    for (std::int32_t r = 0; r <= records; ++r) {
      for (std::int32_t f = 0; f <= last_field; ++f) {
        m_selection.AddFieldValue(table.GetFieldName(static_cast<std::int16_t>(f)), table.GetFieldData(f, r));
        if (loading) {
          const double share = records > 0 ? static_cast<double>(r) / records : 0;
          loading->SetValue(static_cast<float>((share + (k - 1)) / n * 100));
        }
        m_services.ProcessEvents();
      }
    }
  }
  // As the dialog's own loading does, the first field is the layer field until the user chooses.
  if (m_selection.LayerIndex() < 0 && !m_selection.FieldNames().empty()) m_selection.SetLayerIndex(0);
  m_services.ChooseAttributeFields(m_selection);
}

void MultipleShapefileSteps::StartFile(Reader& reader) {
  reader.SetDBFObj(m_selection);
  if (auto* shapes = dynamic_cast<ESRIInFilt*>(&reader))
    shapes->OpenTable(StripExtension(reader.filename()) + ".dbf");
}

bool MultipleShapefileSteps::Advance(Reader& reader, int file_index, std::string& input_path) {
  if (file_index > FileCount()) return false;
  input_path = FilePath(file_index);
  reader.set_Layered(false);
  return true;
}

}  // namespace quillon
