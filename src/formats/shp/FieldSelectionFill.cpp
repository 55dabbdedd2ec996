#include "formats/shp/FieldSelectionFill.h"

namespace quillon {

void FillFieldSelection(FieldSelection& selection, DBFInFilter& table, Services& services) {
  selection.Reset();
  const std::int32_t last_field = table.NumFields();
  for (std::int32_t i = 0; i <= last_field; ++i) selection.AddField(table.GetFieldName(static_cast<std::int16_t>(i)));
  selection.SetLayerIndex(0);

  const std::unique_ptr<ScanWindow> loading = services.ShowScanWindow(ScanKind::Database);
  if (loading) loading->SetMaximum(100);
  const std::int32_t records = table.NumRecs();
  for (std::int32_t r = 0; r <= records; ++r) {
    for (std::int32_t i = 0; i <= last_field; ++i) selection.AddEntry(table.GetFieldData(i, r), i);
    // An empty table still makes its one pass; its bar simply stands full.
    if (loading) loading->SetValue(records > 0 ? static_cast<double>(r) / records * 100 : 100);
    services.ProcessEvents();
  }
}

}  // namespace quillon
