/*
 * Answers for the extents of an input from what its reader states for each file, and feeds the
 * entities to a writer through a fresh conversion run per pass.
 */
#include "render/RunEntitySource.h"

#include "util/Paths.h"

namespace quillon {

std::optional<Extents> RunEntitySource::stated_extents() {
  const FormatInfo* format = m_inputs.input_format;
  if (!format || !format->make_reader) return std::nullopt;
  // A reader only asked about headers: its files are never opened for reading entities.
  const std::unique_ptr<Reader> reader = format->make_reader(m_services);
  std::vector<std::string> files;
  if (m_inputs.selected_files.size() > 1) {
    // With several files selected, the first element is the folder and the rest are names within
    // it.
    for (std::size_t i = 1; i < m_inputs.selected_files.size(); ++i)
      files.push_back(add_backslash(m_inputs.selected_files.front()) + m_inputs.selected_files[i]);
  } else {
    files.push_back(m_inputs.input_path);
  }
  Extents all;
  for (const std::string& file : files) {
    const std::optional<Extents> stated = reader->stated_extents(file);
    // One file without stated extents leaves the whole answer open, since the union of the others
    // could be too small.
    if (!stated) return std::nullopt;
    all.widen(*stated);
  }
  if (all.empty()) return std::nullopt;
  return all;
}

RunSummary RunEntitySource::run(Writer& writer, Pass pass) {
  if (on_pass) on_pass(pass);
  return ConversionRun(m_services, m_hooks).run_into(m_inputs, writer);
}

}  // namespace quillon
