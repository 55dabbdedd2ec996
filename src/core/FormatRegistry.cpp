/*
 * Looks up format records in two stores: the formats registered directly, and the family members
 * fetched on demand. Registered formats are scanned in order, so where several would match, the
 * earliest wins. Lookups return pointers into the stores, or nullptr when nothing matches. A copy
 * of the registry has its own registered records but shares the fetched members and their lock,
 * which guards nothing else.
 */
#include "core/FormatRegistry.h"

#include "util/Paths.h"

namespace quillon {

bool FormatInfo::has_extension(const std::string& extension) const {
  // A path without an extension thus matches no format. The dot counts in the comparison: ".DXF"
  // matches ".dxf", "dxf" does not.
  if (extension.empty()) return false;
  for (const std::string& e : extensions)
    if (i_equals(e, extension)) return true;
  return false;
}

// Replacing overwrites the whole record, factories included, so a reader or writer put in by
// set_reader or set_writer must be set again afterwards.
void FormatRegistry::add(FormatInfo format) {
  if (FormatInfo* known = mutable_by_short_name(format.short_name))
    *known = std::move(format);
  else
    m_formats.push_back(std::move(format));
}

bool FormatRegistry::set_reader(const std::string& short_name, ReaderFactory factory) {
  FormatInfo* format = mutable_by_short_name(short_name);
  if (format) format->make_reader = std::move(factory);
  return format != nullptr;
}

bool FormatRegistry::set_writer(const std::string& short_name, WriterFactory factory) {
  FormatInfo* format = mutable_by_short_name(short_name);
  if (format) format->make_writer = std::move(factory);
  return format != nullptr;
}

FormatInfo* FormatRegistry::mutable_by_short_name(const std::string& short_name) {
  for (auto& f : m_formats)
    if (f.short_name == short_name) return &f;
  return nullptr;
}

const FormatInfo* FormatRegistry::by_list_text(const std::string& list_text) const {
  for (const auto& f : m_formats)
    if (f.list_text == list_text) return &f;
  return nullptr;
}

const FormatInfo* FormatRegistry::by_short_name(const std::string& short_name) const {
  for (const auto& f : m_formats)
    if (f.short_name == short_name) return &f;
  return nullptr;
}

const FormatInfo* FormatRegistry::find(const std::string& name) const {
  // Registered records come first, so a family is asked, which may be slow, only when neither
  // exact comparison matches.
  if (const auto* f = by_short_name(name)) return f;
  if (const auto* f = by_list_text(name)) return f;
  return family_member(name);
}

void FormatRegistry::add_family(FormatFamily family) {
  for (FormatFamily& known : m_families)
    if (known.name == family.name) {
      known = std::move(family);
      return;
    }
  m_families.push_back(std::move(family));
}

const FormatInfo* FormatRegistry::family_member(const std::string& name) const {
  for (const FormatFamily& family : m_families) {
    // The prefix alone names no member: with "ogr:", a name needs at least five characters.
    if (name.size() <= family.prefix.size() || !i_equals(name.substr(0, family.prefix.size()), family.prefix))
      continue;
    std::optional<FormatInfo> member = family.member ? family.member(name) : std::nullopt;
    if (!member) continue;
    // Taken only after the family has answered, so a slow answer holds up no other thread. Two
    // threads may ask for the same member at once; the second then finds the first's record below.
    const std::lock_guard<std::mutex> lock(m_members->lock);
    // Compared by the member's own short name, not the name asked for, so spellings that yield the
    // same short name share one record.
    for (const FormatInfo& found : m_members->found)
      if (found.short_name == member->short_name) return &found;
    m_members->found.push_back(std::move(*member));
    return &m_members->found.back();
  }
  return nullptr;
}

const FormatInfo* FormatRegistry::by_path_extension(const std::string& path, bool for_output) const {
  const std::string ext = extension_of(path);
  for (const auto& f : m_formats) {
    if (f.multiple_input) continue;
    // A format lacking the factory for the wanted direction is passed over, letting a later one
    // with the same extension match.
    if (for_output ? !f.make_writer : !f.make_reader) continue;
    if (f.has_extension(ext)) return &f;
  }
  return nullptr;
}

const FormatInfo* FormatRegistry::multiple_input_format() const {
  for (const auto& f : m_formats)
    if (f.multiple_input) return &f;
  return nullptr;
}

const FormatInfo* FormatRegistry::single_input_for(const FormatInfo& multiple) const {
  for (const auto& f : m_formats) {
    if (f.multiple_input || !f.window_input) continue;
    // One shared extension is enough.
    for (const std::string& e : multiple.extensions)
      if (f.has_extension(e)) return &f;
  }
  return nullptr;
}

std::vector<const FormatInfo*> FormatRegistry::window_inputs() const {
  std::vector<const FormatInfo*> list;
  for (const auto& f : m_formats)
    if (f.window_input) list.push_back(&f);
  return list;
}

std::vector<const FormatInfo*> FormatRegistry::window_outputs() const {
  std::vector<const FormatInfo*> list;
  for (const auto& f : m_formats)
    if (f.window_output) list.push_back(&f);
  return list;
}

}  // namespace quillon
