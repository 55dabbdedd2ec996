#include "cli/FormatChoice.h"

#include "cli/UsageError.h"
#include "util/Paths.h"

namespace quillon::cli {

namespace {

// A family member ("ogr:MapInfo File") is asked of its family, which loads what it needs.
const FormatInfo* by_name(const FormatRegistry& registry, const std::string& name) {
  for (const auto& f : registry.all())
    if (i_equals(f.short_name, name)) return &f;
  if (const FormatInfo* f = registry.by_list_text(name)) return f;
  return registry.family_member(name);
}

// A format that cannot read (write) is never meant by an input (output) extension; one that can
// but lacks its reader (writer) in this build is, and is then refused by name.
const FormatInfo* by_extension(const FormatRegistry& registry, const std::string& path, bool output) {
  const std::string ext = extension_of(path);
  for (const auto& f : registry.all()) {
    if (f.multiple_input) continue;
    if (output ? !f.writes : !f.reads) continue;
    if (f.has_extension(ext)) return &f;
  }
  return nullptr;
}

constexpr const char* kSeveralInputs = "several inputs are read only as multishp (several Shapefiles of one folder)";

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
    format = registry.multiple_input_format();
    if (!format) throw UsageError(kSeveralInputs);
  } else {
    format = by_extension(registry, inputs.front(), false);
    if (!format)
      throw UsageError("cannot tell the input format from the name \"" + inputs.front() + "\"; give it with --from");
  }
  if (!format->make_reader)
    throw UsageError("input format \"" + format->list_text + "\" " +
                     (format->reads ? "has no reader in this build" : "cannot be read") + " (see quillon-cli formats)");
  if (inputs.size() > 1 && !format->multiple_input)
    throw UsageError(kSeveralInputs);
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
  // A format that never writes (a GDAL driver that only reads) says so; one whose writer this build
  // lacks says that.
  if (!format->make_writer)
    throw UsageError("output format \"" + format->list_text + "\" " +
                     (format->writes ? "has no writer in this build" : "cannot be written") + " (see quillon-cli formats)");
  return *format;
}

}  // namespace quillon::cli
