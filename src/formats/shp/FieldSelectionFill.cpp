/*
 * Copies an attribute table into a field selection, all field names first and then the values
 * record by record, because each value is filed under the index its field received.
 */
#include "formats/shp/FieldSelectionFill.h"

namespace quillon {

void fill_field_selection(FieldSelection& selection, DbfReader& table, Services& services) {
  selection.reset();
  const std::int32_t last_field = table.last_field();
  for (std::int32_t i = 0; i <= last_field; ++i) selection.add_field(table.get_field_name(static_cast<std::int16_t>(i)));
  selection.set_layer_index(0);

  const std::unique_ptr<ScanWindow> loading = services.show_scan_window(ScanKind::Database);
  if (loading) loading->set_maximum(100);
  const std::int32_t records = table.record_count();
  // Four records make five passes, r from 0 to 4, and the bar shows 0, 25, 50, 75 and 100.
  for (std::int32_t r = 0; r <= records; ++r) {
    for (std::int32_t i = 0; i <= last_field; ++i) selection.add_entry(table.get_field_data(i, r), i);
    // An empty table still makes its one pass; its bar simply stands full.
    if (loading) loading->set_value(records > 0 ? static_cast<double>(r) / records * 100 : 100);
    services.process_events();
  }
}

}  // namespace quillon
