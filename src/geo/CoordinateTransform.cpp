/*
 * Checks that both systems are known, has the GDAL module build the operation between them once,
 * and then passes each batch of points to it.
 */
#include "geo/CoordinateTransform.h"

#include "geo/GdalModule.h"
#include "util/Error.h"

namespace quillon {

CoordinateTransform::CoordinateTransform(const CoordinateSystem& source, const CoordinateSystem& target)
    : m_source(source), m_target(target) {
  // known() also reads a text still waiting from read_when_asked, so the definition_object()
  // results dereferenced below are not null.
  if (!source.known() || !target.known())
    throw QuillonError(err::InvalidArgument, "CoordinateTransform",
                       "reprojection needs both coordinate systems; the source is " +
                           std::string(source.known() ? "known" : "not known"));
  m_operation = gdal_module().make_transform(*source.definition_object(), source.label(), *target.definition_object(),
                                             target.label());
}

// Defined here because the header only declares PointTransform, and unique_ptr needs the complete
// type to delete it.
CoordinateTransform::~CoordinateTransform() = default;

std::size_t CoordinateTransform::transform(std::size_t count, double* x, double* y) {
  if (count == 0) return 0;
  // A call that moves every point leaves the earlier reason in m_last_failure, so look at it only
  // when the result is below count.
  return m_operation->transform(count, x, y, m_last_failure);
}

}  // namespace quillon
