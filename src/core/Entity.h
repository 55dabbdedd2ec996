#pragma once
// tEntity: the one record that carries a map feature from a reader to a writer.
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// Kind codes held in bType.
namespace kind {
inline constexpr std::uint8_t Points = 0;    // every vertex a separate point
inline constexpr std::uint8_t Lines = 1;     // segments between consecutive vertices, each on its own
inline constexpr std::uint8_t Polyline = 2;  // one connected line; a polygon when Closed != 0
inline constexpr std::uint8_t Text = 3;      // Text placed at vertex 0
inline constexpr std::uint8_t Circle = 4;    // centre vertex 0, radius Rad
inline constexpr std::uint8_t Arc = 6;       // centre vertex 0, radius Rad, AngStart to AngEnd
}  // namespace kind

class tEntity {
 public:
  std::uint8_t bType = 0;
  std::uint8_t Colour = 0;  // colour index of a drawing format
  float Rad = 0;
  float AngStart = 0;
  float AngEnd = 0;
  std::string Layer;
  std::string LineStyle;
  std::string Text;
  double TextAng = 0;
  std::int32_t TextSize = 0;
  std::uint8_t TextJust = 0;
  std::string TextUnits;
  std::string CDFCode;
  std::uint8_t Closed = 0;   // 0 open; readers store 1 or 255 for closed
  std::int32_t RGB = 0;      // red + 256 * green + 65536 * blue

  // Element i of a sequence; 0 when i is negative or past the end.
  double x(std::int32_t i) const { return at(m_x, i); }
  double Y(std::int32_t i) const { return at(m_y, i); }
  float Z(std::int32_t i) const { return static_cast<float>(at(m_z, i)); }

  // Grows the sequence with zeros as needed; a negative i raises error 9.
  void set_x(std::int32_t i, double value);
  void set_Y(std::int32_t i, double value);
  // Z goes in as a 32-bit float; a negative i is taken as 0.
  void set_Z(std::int32_t i, float value);

  // Index of the last element: length - 1, -1 when empty.
  std::int32_t XCount() const { return static_cast<std::int32_t>(m_x.size()) - 1; }
  std::int32_t YCount() const { return static_cast<std::int32_t>(m_y.size()) - 1; }
  std::int32_t ZCount() const { return static_cast<std::int32_t>(m_z.size()) - 1; }
  // Last index of the complete (x, y) pairs; -1 when there is none.
  std::int32_t PointCount() const { return XCount() < YCount() ? XCount() : YCount(); }

  // Appends each coordinate to the end of its own sequence.
  void AddPoint(double sX, double sY, double sZ);
  // Each sequence with more than one element loses its last one.
  void RemoveLastVertex();
  // Replaces the vertices by the centre of their bounding box, leaving out (0, 0, 0) vertices.
  void ResetToCentroid();
  // Empties the vertices and resets bType, Colour, AngStart, AngEnd, TextAng, TextSize and Closed.
  // Rad, Layer, LineStyle, Text, TextJust, TextUnits, CDFCode and RGB keep their values.
  void Clear();

  // Storage is kept across Clear so that a reused record does not allocate per entity.
  void reserve(std::size_t vertices);

 private:
  static double at(const std::vector<double>& v, std::int32_t i) {
    return (i < 0 || static_cast<std::size_t>(i) >= v.size()) ? 0.0 : v[static_cast<std::size_t>(i)];
  }
  static void set(std::vector<double>& v, std::int32_t i, double value);

  std::vector<double> m_x;
  std::vector<double> m_y;
  std::vector<double> m_z;  // values held as doubles but always rounded through float
};

// Widens the six bounds by the entity's vertices; z is compared at single precision.
void WidenExtents(const tEntity& entity, double& MinX, double& MinY, double& MinZ, double& MaxX, double& MaxY,
                  double& MaxZ);

}  // namespace quillon
