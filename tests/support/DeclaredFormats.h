#pragma once
// Every format of this build declared, with no reader or writer: a test attaches its own.
#include "core/FormatRegistry.h"
#include "formats/register_all.h"

namespace quillon::test {

inline FormatInfo declared_only(FormatInfo f) {
  f.make_reader = nullptr;
  f.make_writer = nullptr;
  f.make_reader_with_tables = nullptr;
  return f;
}

// The families too, their members as the family gives them without reader or writer.
inline FormatRegistry declared_formats() {
  FormatRegistry registered;
  register_all_formats(registered);
  FormatRegistry declared;
  for (const FormatInfo& f : registered.all()) declared.add(declared_only(f));
  for (FormatFamily family : registered.families()) {
    if (family.members)
      family.members = [all = family.members] {
        std::vector<FormatInfo> members = all();
        for (FormatInfo& f : members) f = declared_only(std::move(f));
        return members;
      };
    if (family.member)
      family.member = [one = family.member](const std::string& name) -> std::optional<FormatInfo> {
        std::optional<FormatInfo> member = one(name);
        if (member) member = declared_only(std::move(*member));
        return member;
      };
    family.reads = family.writes = false;
    declared.add_family(std::move(family));
  }
  return declared;
}

}  // namespace quillon::test
