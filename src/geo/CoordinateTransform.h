#pragma once
// CoordinateTransform: moves points from one coordinate system to another through GDAL and PROJ,
// with the operation PROJ picks by default (the one gdaltransform and ogr2ogr use).
#include <cstddef>
#include <memory>
#include <string>

#include "geo/CoordinateSystem.h"

namespace quillon {

class PointTransform;

class CoordinateTransform {
 public:
  // Both systems known. No operation between them raises error 5 naming both.
  CoordinateTransform(const CoordinateSystem& source, const CoordinateSystem& target);
  ~CoordinateTransform();
  CoordinateTransform(const CoordinateTransform&) = delete;
  CoordinateTransform& operator=(const CoordinateTransform&) = delete;

  // Moves count points in place (x the longitude or easting). Returns the index of the first
  // point that could not be moved, or count when all were; the points past a failure may or
  // may not have moved.
  std::size_t transform(std::size_t count, double* x, double* y);
  // The reason GDAL gave for the last failure, when it gave one.
  const std::string& last_failure() const { return m_last_failure; }

  const CoordinateSystem& source() const { return m_source; }
  const CoordinateSystem& target() const { return m_target; }

 private:
  std::unique_ptr<PointTransform> m_operation;
  CoordinateSystem m_source, m_target;
  std::string m_last_failure;
};

}  // namespace quillon
