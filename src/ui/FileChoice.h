#pragma once
// What the main window's browse buttons hand to the file dialogs and make of their answers.
#include <QStringList>
#include <string>
#include <vector>

namespace quillon {

/// The pattern of a format list item: what its last brackets hold ("*.dxf", "*.gpkg").
std::string list_item_pattern(const std::string& item);
/// Its extension: the pattern without its "*" (".dxf", ".geojson").
std::string list_item_extension(const std::string& item);

/// The filter of a browse dialog: every list item with its pattern, then "All Files (*.*)".
std::string browse_filter(const std::vector<std::string>& items);

/// The name a browse dialog suggests: the field's own text; else, when the other path is given,
/// that path without its extension followed by the selected format's extension.
std::string suggested_name(const std::string& own_path, const std::string& other_path,
                          const std::string& selected_item);

/// The selected files of a multiple selection: one path alone, or the folder (without a closing
/// separator) followed by the file names.
std::vector<std::string> selected_files_from_paths(const std::vector<std::string>& paths);

/// The caption of a multiple selection (folder, then names): "2 files: north.shp, south.shp".
std::string selected_files_caption(const std::vector<std::string>& folder_then_names);

/// "Description|pattern|..." as Qt name filters, one per pair, in order. On this platform "*.*"
/// would hide names without a point, so it becomes "*".
QStringList qt_name_filters(const std::string& filter);

}  // namespace quillon
