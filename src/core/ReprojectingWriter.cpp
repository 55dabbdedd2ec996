#include "core/ReprojectingWriter.h"

#include <cmath>
#include <exception>

#include "util/Error.h"

namespace quillon {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kSource = "ReprojectingWriter";

// Angles are kept to a millionth of a degree: the round trip through the transformation leaves
// noise in the last digits even where the grid does not turn.
double tidy_degrees(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  a = std::round(a * 1e6) / 1e6;
  return a >= 360.0 ? a - 360.0 : a;
}

}  // namespace

ReprojectingWriter::ReprojectingWriter(std::unique_ptr<Writer> writer, const CoordinateSystemChoice& choice)
    : ReprojectingWriter(*writer, choice) {
  m_owned = std::move(writer);
}

ReprojectingWriter::ReprojectingWriter(Writer& writer, const CoordinateSystemChoice& choice)
    : m_writer(writer),
      m_source(CoordinateSystem::from_text(choice.source)),
      m_target(CoordinateSystem::from_text(choice.target)),
      m_assigned(CoordinateSystem::from_text(choice.assigned)) {}

ReprojectingWriter::~ReprojectingWriter() = default;

void ReprojectingWriter::settle() {
  if (m_settled) return;
  m_settled = true;
  CoordinateSystem source = m_source;
  if (!source.known() && !m_input_text.empty()) {
    if (m_target.known()) {
      try {
        source = CoordinateSystem::from_text(m_input_text);
      } catch (const QuillonError& e) {
        if (e.number() != err::InvalidArgument) throw;
        throw QuillonError(err::InvalidArgument, kSource,
                           "the input's own coordinate system cannot be read (" + e.description() +
                               "); choose the source system");
      }
    } else {
      // Without a reprojection the input's system only passes on, read (through GDAL) only by a
      // writer that looks at it, such as the Shapefile writer's .prj; one GDAL cannot read is
      // dropped then.
      source = CoordinateSystem::read_when_asked(m_input_text);
    }
  }
  if (m_target.known()) {
    if (!source.known())
      throw QuillonError(err::InvalidArgument, kSource,
                         "reprojecting to " + m_target.label() +
                             " needs the input's coordinate system, and the input names none; choose the source system");
    if (!source.same_as(m_target)) m_transform = std::make_unique<CoordinateTransform>(source, m_target);
    m_output = m_target;
    m_source_geographic = source.geographic();
  } else {
    m_output = m_assigned.known() ? m_assigned : source;
  }
  if (m_output.given()) m_writer.set_coordinate_system(m_output);
}

WriteOutcome ReprojectingWriter::write(Entity& entity) {
  settle();
  ++m_entities;
  if (m_transform) reproject(entity);
  return m_writer.write(entity);
}

void ReprojectingWriter::finish() {
  std::exception_ptr failure;
  try {
    settle();
  } catch (...) {
    failure = std::current_exception();
  }
  // The writer completes its files whatever happened here; the first error is the one reported.
  try {
    m_writer.finish();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

void ReprojectingWriter::expand_arc(Entity& entity) {
  const std::uint8_t colour = entity.colour_index;  // clear() resets it
  // The source system says whether the radius is metres on the ground about a longitude and
  // latitude, or in the coordinates' own units.
  m_arcs.expand(entity, m_source_geographic);
  entity.colour_index = colour;
}

void ReprojectingWriter::reproject(Entity& entity) {
  if (entity.kind == kind::Circle || entity.kind == kind::Arc) expand_arc(entity);

  // A text's direction as a second point a short way along it, moved with the first.
  const bool text = entity.kind == kind::Text;
  double along_x = 0, along_y = 0;
  if (text) {
    const double step = m_source_geographic ? 1e-5 : 1.0;
    const double angle = entity.text_angle * kPi / 180;
    along_x = entity.x(0) + step * std::cos(angle);
    along_y = entity.y(0) + step * std::sin(angle);
  }

  const std::int32_t count = entity.last_vertex() + 1;
  m_x.resize(static_cast<std::size_t>(count));
  m_y.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    m_x[static_cast<std::size_t>(i)] = entity.x(i);
    m_y[static_cast<std::size_t>(i)] = entity.y(i);
  }
  const std::size_t moved = m_transform->transform(m_x.size(), m_x.data(), m_y.data());
  if (moved < m_x.size()) cannot_reproject(moved);
  for (std::int32_t i = 0; i < count; ++i) {
    entity.set_x(i, m_x[static_cast<std::size_t>(i)]);
    entity.set_y(i, m_y[static_cast<std::size_t>(i)]);
  }

  // A direction point that cannot move (the text sits at the edge of the target's area) leaves
  // the angle as it was.
  if (text && count > 0 && m_transform->transform(1, &along_x, &along_y) == 1) {
    const double dx = along_x - entity.x(0), dy = along_y - entity.y(0);
    if (dx != 0 || dy != 0) entity.text_angle = tidy_degrees(std::atan2(dy, dx) * 180 / kPi);
  }
}

void ReprojectingWriter::cannot_reproject(std::size_t point) const {
  std::string text = "point " + std::to_string(point + 1) + " of entity " + std::to_string(m_entities) +
                     " cannot be reprojected to " + m_target.label();
  if (!m_transform->last_failure().empty()) text += ": " + m_transform->last_failure();
  throw QuillonError(err::InvalidArgument, kSource, text);
}

}  // namespace quillon
