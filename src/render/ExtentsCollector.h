#pragma once
// ExtentsCollector: a writer that only measures what it is handed.
#include <string>

#include "core/Extents.h"
#include "core/Writer.h"

namespace quillon {

class ExtentsCollector : public Writer {
 public:
  void set_filename(const std::string& path) override { m_filename = path; }
  const std::string& filename() const override { return m_filename; }
  // Widens the extents by every vertex; a circle or an arc by its whole circle.
  WriteOutcome write(Entity& entity) override {
    widen(entity);
    return WriteOutcome::written(1);
  }
  void widen(const Entity& entity);

  const Extents& extents() const { return m_extents; }

 private:
  std::string m_filename;
  Extents m_extents;
};

}  // namespace quillon
