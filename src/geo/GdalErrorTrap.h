#pragma once
// GdalErrorTrap: while it lives, GDAL keeps its messages for us instead of printing them, so a
// failure reaches the user once, as our error naming the file, and warnings stay quiet. Only the
// code that calls GDAL includes this (src/geo and src/formats/ogr).
#include <string>

namespace quillon::detail {

class GdalErrorTrap {
 public:
  GdalErrorTrap();
  ~GdalErrorTrap();
  GdalErrorTrap(const GdalErrorTrap&) = delete;
  GdalErrorTrap& operator=(const GdalErrorTrap&) = delete;

  // The first failure GDAL reported since the trap was set or cleared; empty when none.
  const std::string& failure() const { return m_failure; }
  // The failure, else the last warning, else fallback: the reason to give when a call failed.
  std::string reason(const std::string& fallback) const;
  void clear();

  // Called by the handler for every message.
  void record(bool failure, const char* message);

 private:
  std::string m_failure;
  std::string m_warning;
};

}  // namespace quillon::detail
