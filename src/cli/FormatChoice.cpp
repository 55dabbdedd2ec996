#include "cli/FormatChoice.h"

#include "cli/UsageError.h"
#include "util/Paths.h"

namespace quillon::cli {

namespace {

const FormatInfo* by_name(const FormatRegistry& registry, const std::string& name) {
  for (const auto& f : registry.all())
    if (i_equals(f.short_name, name)) return &f;
  return registry.by_list_text(name);
}

const FormatInfo* by_extension(const FormatRegistry& registry, const std::string& path, bool output) {
  const std::string ext = extension_of(path);
  for (const auto& f : registry.all()) {
    if (f.multiple_input) continue;
    // The grid format has no reader and mol no writer: the extension names the format that can.
    if (output ? !f.window_output && !f.no_layers : !f.window_input) continue;
    if (!ext.empty() && i_equals(f.extension, ext)) return &f;
  }
  return nullptr;
}

const FormatInfo& named(const FormatRegistry& registry, const std::string& name, const char* option) {
  if (const FormatInfo* f = by_name(registry, name)) return *f;
  throw UsageError(std::string(option) + ": unknown format \"" + name + "\" (see quillon-cli formats)");
}

}  // namespace

const FormatInfo& choose_input_format(const FormatRegistry& registry, const std::string& name,
                                    const std::vector<std::string>& inputs) {
  const FormatInfo* format = nullptr;
  if (!name.empty()) {
    format = &named(registry, name, "--from");
  } else if (inputs.size() > 1) {
    format = registry.by_short_name("multishp");
  } else {
    format = by_extension(registry, inputs.front(), false);
    if (!format)
      throw UsageError("cannot tell the input format from the name \"" + inputs.front() + "\"; give it with --from");
  }
  if (!format->make_reader)
    throw UsageError("input format \"" + format->list_text + "\" has no reader in this build (see quillon-cli formats)");
  if (inputs.size() > 1 && !format->multiple_input)
    throw UsageError("several inputs are read only as multishp (several Shapefiles of one folder)");
  return *format;
}

const FormatInfo& choose_output_format(const FormatRegistry& registry, const std::string& name,
                                     const std::string& output) {
  const FormatInfo* format = nullptr;
  if (!name.empty()) {
    format = &named(registry, name, "--to");
  } else {
    format = by_extension(registry, output, true);
    if (!format)
      throw UsageError("cannot tell the output format from the name \"" + output + "\"; give it with --to");
  }
  if (!format->make_writer)
    throw UsageError("output format \"" + format->list_text + "\" has no writer in this build (see quillon-cli formats)");
  return *format;
}

}  // namespace quillon::cli
