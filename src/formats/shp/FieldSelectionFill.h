#pragma once
// Filling the field selection from one attribute table (FieldSelectionDialog.Create).
#include "core/FieldSelection.h"
#include "core/Services.h"
#include "formats/shp/DbfReader.h"

namespace quillon {

// Replaces the selection's contents with the table's field names and sample values (every record
// and one pass past the last), selects the first field, and shows the loading window meanwhile.
void fill_field_selection(FieldSelection& selection, DbfReader& table, Services& services);

}  // namespace quillon
