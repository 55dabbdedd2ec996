#pragma once
// Finding the outside code tables ("$CDF.MAP", "$LNGSL.DAT") of the mapping package.
#include <string>

#include "core/Services.h"

namespace quillon {

// Settings store section that remembers where each table was found.
inline constexpr const char* kLocationsSection = "Locations";
// Settings store applications of the two tables.
inline constexpr const char* kCodeTableApp = "CDFMAP";
inline constexpr const char* kStyleTableApp = "LNGSL";

// The title and text of the prompt that asks where a table is.
std::string table_prompt_title(const std::string& file_name);
std::string table_prompt_text(const std::string& file_name);

// The table file_name at path: path itself when it is a file, else the table inside path as a
// folder; empty when neither exists.
std::string table_at(const std::string& path, const std::string& file_name);

// The path of the table file_name, empty when it was not found. An explicit path (a file, or a
// folder holding the table) is used alone. Otherwise: the location remembered under app, section
// "Locations", key file_name; then the program's folder; then the user is prompted for a folder
// or a path, until one names the file. A cancelled or empty answer ends the search with nothing
// found. A path found through the program folder or the prompt is remembered.
std::string locate_table(const std::string& file_name, const std::string& app, Services& services,
                        const std::string& explicit_path = {});

}  // namespace quillon
