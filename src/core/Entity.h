#pragma once
// Entity: the one record that carries a map feature from a reader to a writer.
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// Kind codes held in kind.
namespace kind {
inline constexpr std::uint8_t Points = 0;    // every vertex a separate point
inline constexpr std::uint8_t Lines = 1;     // segments between consecutive vertices, each on its own
inline constexpr std::uint8_t Polyline = 2;  // one connected line; a polygon when Closed != 0
inline constexpr std::uint8_t Text = 3;      // Text placed at vertex 0
inline constexpr std::uint8_t Circle = 4;    // centre vertex 0, radius Rad
inline constexpr std::uint8_t Arc = 6;       // centre vertex 0, radius Rad, start_angle to end_angle
}  // namespace kind

class Entity {
 public:
  std::uint8_t kind = 0;
  std::uint8_t colour_index = 0;  // colour index of a drawing format
  float radius = 0;
  float start_angle = 0;
  float end_angle = 0;
  std::string layer;
  std::string line_style;
  std::string text;
  double text_angle = 0;
  std::int32_t text_size = 0;
  std::uint8_t justification = 0;
  std::string text_units;
  std::string code;
  std::uint8_t closed = 0;   // 0 open; readers store 1 or 255 for closed
  std::int32_t rgb = 0;      // red + 256 * green + 65536 * blue

  // Element i of a sequence; 0 when i is negative or past the end.
  double x(std::int32_t i) const { return at(m_x, i); }
  double y(std::int32_t i) const { return at(m_y, i); }
  float z(std::int32_t i) const { return static_cast<float>(at(m_z, i)); }

  // Grows the sequence with zeros as needed; a negative i raises error 9.
  void set_x(std::int32_t i, double value) { set(m_x, i, value); }
  void set_y(std::int32_t i, double value) { set(m_y, i, value); }
  // Z goes in as a 32-bit float; a negative i is taken as 0.
  void set_z(std::int32_t i, float value) { set(m_z, i < 0 ? 0 : i, static_cast<double>(value)); }

  // Index of the last element: length - 1, -1 when empty.
  std::int32_t last_x() const { return static_cast<std::int32_t>(m_x.size()) - 1; }
  std::int32_t last_y() const { return static_cast<std::int32_t>(m_y.size()) - 1; }
  std::int32_t last_z() const { return static_cast<std::int32_t>(m_z.size()) - 1; }
  // Last index of the complete (x, y) pairs; -1 when there is none.
  std::int32_t last_vertex() const { return last_x() < last_y() ? last_x() : last_y(); }

  // Appends each coordinate to the end of its own sequence.
  void add_vertex(double sX, double sY, double sZ);
  // Each sequence with more than one element loses its last one.
  void remove_last_vertex();
  // Replaces the vertices by the centre of their bounding box, leaving out (0, 0, 0) vertices.
  void reset_to_centroid();
  // Empties the vertices and resets kind, Colour, start_angle, end_angle, text_angle, text_size and Closed.
  // Rad, Layer, line_style, Text, justification, text_units, code and RGB keep their values.
  void clear();
  // Gives this record the values of the fields clear() keeps, from another record: what the next
  // entity read into the other record would start from.
  void copy_kept_fields(const Entity& other);

  // Storage is kept across Clear so that a reused record does not allocate per entity.
  void reserve(std::size_t vertices);

 private:
  static double at(const std::vector<double>& v, std::int32_t i) {
    return (i < 0 || static_cast<std::size_t>(i) >= v.size()) ? 0.0 : v[static_cast<std::size_t>(i)];
  }
  // Readers append one vertex after the other: that case is inline.
  static void set(std::vector<double>& v, std::int32_t i, double value) {
    if (i >= 0 && static_cast<std::size_t>(i) == v.size())
      v.push_back(value);
    else
      set_elsewhere(v, i, value);
  }
  static void set_elsewhere(std::vector<double>& v, std::int32_t i, double value);

  std::vector<double> m_x;
  std::vector<double> m_y;
  std::vector<double> m_z;  // values held as doubles but always rounded through float
};

// Widens the six bounds by the entity's vertices; z is compared at single precision.
void widen_extents(const Entity& entity, double& min_x, double& min_y, double& min_z, double& max_x, double& max_y,
                  double& max_z);

}  // namespace quillon
