#pragma once
// A writer that writes nothing: quillon-cli info runs the conversion into it, so that what info
// reports is exactly what a writer would receive.
#include <ostream>
#include <string>

#include "core/Writer.h"

namespace quillon::cli {

class NullWriter : public Writer {
 public:
  // dump: where each entity goes as one JSON line; nullptr for none.
  explicit NullWriter(std::ostream* dump = nullptr) : m_dump(dump) {}

  void set_filename(const std::string& path) override { m_filename = path; }
  const std::string& filename() const override { return m_filename; }
  WriteOutcome write(Entity& entity) override;

 private:
  std::ostream* m_dump;
  std::string m_filename;
};

}  // namespace quillon::cli
