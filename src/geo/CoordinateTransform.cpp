/*
 * Builds one GDAL operation between two systems at construction and applies it in place to arrays
 * of points. Construction fails by throwing, while a point that cannot be moved is reported by its
 * index and a stored reason, which leaves the decision to the caller.
 */
#include "geo/CoordinateTransform.h"

#include <cmath>
#include <vector>

#include <ogr_spatialref.h>

#include "geo/GdalErrorTrap.h"
#include "util/Error.h"

namespace quillon {

struct CoordinateTransform::Impl {
  std::unique_ptr<OGRCoordinateTransformation> operation;
  std::vector<int> done;  // reused for every call
};

CoordinateTransform::CoordinateTransform(const CoordinateSystem& source, const CoordinateSystem& target)
    : m_impl(std::make_unique<Impl>()), m_source(source), m_target(target) {
  // Must come before the operation is created: gdal_reference() is nullptr for an unknown system.
  if (!source.known() || !target.known())
    throw QuillonError(err::InvalidArgument, "CoordinateTransform",
                       "reprojection needs both coordinate systems; the source is " +
                           std::string(source.known() ? "known" : "not known"));
  detail::GdalErrorTrap trap;
  m_impl->operation.reset(OGRCreateCoordinateTransformation(source.gdal_reference(), target.gdal_reference()));
  if (!m_impl->operation)
    throw QuillonError(err::InvalidArgument, "CoordinateTransform",
                       "no way from " + source.label() + " to " + target.label() + ": " +
                           trap.reason("PROJ knows no operation between them"));
}

// Defined here because unique_ptr can delete Impl only where the type is complete.
CoordinateTransform::~CoordinateTransform() = default;

std::size_t CoordinateTransform::transform(std::size_t count, double* x, double* y) {
  if (count == 0) return 0;
  detail::GdalErrorTrap trap;
  // Cleared for every call, so a success flag from an earlier batch cannot pass for one of this
  // batch.
  m_impl->done.assign(count, 0);
  const bool all = m_impl->operation->Transform(count, x, y, nullptr, nullptr, m_impl->done.data()) != 0;
  for (std::size_t i = 0; i < count; ++i) {
    // PROJ reports some points outside a projection's area as infinite rather than as failed.
    if (!m_impl->done[i] || !std::isfinite(x[i]) || !std::isfinite(y[i])) {
      // The texts given here are fallbacks; a message GDAL reported during this call wins. A later
      // success does not clear the reason, so read it only after a result below count.
      m_last_failure = trap.reason(all ? "the result is not a finite number" : "PROJ could not move it");
      return i;
    }
  }
  return count;
}

}  // namespace quillon
