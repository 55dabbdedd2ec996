#include "formats/dxf/DxfWriter.h"

#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/dxf/DxfVocabulary.h"
#include "tables/ColourTable.h"
#include "util/Error.h"
#include "util/File.h"
#include "util/NumberText.h"
#include "util/TempFile.h"

namespace quillon {

namespace {

namespace group = detail::group;

constexpr double kMaxStart = -99999999;
constexpr double kMinStart = 999999999;
constexpr std::string_view kContinuous = "CONTINUOUS";

// Every vertex in order; one at (0, 0, 0) is a vertex like any other, as lines and shapes start
// at the origin of their grid.
template <typename Take>
void walk_vertices(std::int32_t last, Take take) {
  for (std::int32_t i = 0; i <= last; ++i) take(i);
}

std::string integer(std::int64_t value) { return format_integer(value); }

// Characters no DXF symbol name may hold (AutoCAD and ezdxf refuse them), and control characters.
bool unfit_for_name(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7F) return true;
  switch (c) {
    case '<': case '>': case '/': case '\\': case '"': case ':': case ';': case '?': case '*': case '|':
    case '=': case '`':
      return true;
    default:
      return false;
  }
}

// A backslash that starts a \U+hhhh escape, DXF's own spelling of a character beyond ASCII.
bool starts_unicode_escape(const std::string& name, std::size_t at) {
  if (name.compare(at, 3, "\\U+") != 0 || at + 7 > name.size()) return false;
  for (std::size_t i = at + 3; i < at + 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

std::string layer_name(std::string name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (unfit_for_name(name[i]) && !(name[i] == '\\' && starts_unicode_escape(name, i))) name[i] = '_';
  return name;
}

struct GroupLine {
  int code;
  std::string_view value;
};

// The fixed lines of the head: up to the extents,
constexpr GroupLine kHeadStart[] = {
    {group::Start, "SECTION"}, {group::Name, "HEADER"},  {group::Variable, "$ACADVER"}, {group::Text, "AC1009"},
    {group::Variable, "$INSBASE"}, {group::X, "0"},      {group::Y, "0"},              {group::Z, "0"},
};
// from the end of the header to the layer count (the one line type all entities name),
constexpr GroupLine kTablesStart[] = {
    {group::Start, "ENDSEC"},   {group::Start, "SECTION"}, {group::Name, "TABLES"},
    {group::Start, "TABLE"},    {group::Name, "LTYPE"},    {group::Flags, "1"},
    {group::Start, "LTYPE"},    {group::Name, kContinuous}, {group::Flags, "64"},
    {group::Description, "Solid Line"}, {group::HorizontalJust, "65"}, {group::VerticalJust, "0"},
    {group::Size, "0"},         {group::Start, "ENDTAB"},  {group::Start, "TABLE"},
    {group::Name, "LAYER"},
};
// and from the end of the layer table to the start of the entities.
constexpr GroupLine kHeadEnd[] = {
    {group::Start, "ENDTAB"},  {group::Start, "TABLE"},   {group::Name, "STYLE"},    {group::Flags, "0"},
    {group::Start, "ENDTAB"},  {group::Start, "ENDSEC"},  {group::Start, "SECTION"}, {group::Name, "BLOCKS"},
    {group::Start, "ENDSEC"},  {group::Start, "SECTION"}, {group::Name, "ENTITIES"},
};

}  // namespace

DxfWriter::~DxfWriter() {
  if (m_open) {
    try {
      finish();
    } catch (...) {
      // Nobody can hear an error from a destructor; finish() is where it reaches the caller.
    }
  }
}

namespace {
// A temporary part lies beside the target, which it shares a file system with; a target written
// in place (a pipe, a device) has its parts in the temporary folder.
PendingFile part_of(const PendingFile& target) {
  if (target.path() != target.final_path()) return PendingFile(target.final_path());
  return PendingFile(temp_folder() + "quillon-part.dxf");
}

// The error e, naming the target: the pending files' own names mean nothing to the user.
QuillonError naming(const QuillonError& e, const std::string& target) {
  return QuillonError(e.number(), e.source(), e.description(), ErrorLocation{target});
}
}  // namespace

void DxfWriter::set_filename(const std::string& path) {
  remove_temporary_files();
  m_target = path;
  m_xmax = m_ymax = m_zmax = kMaxStart;
  m_xmin = m_ymin = m_zmin = kMinStart;
  m_layer_list.clear();
  m_layer_seen.clear();
  m_layer.clear();
  m_layer_given.clear();
  try {
    // Made now, so that a target that could never be made (its folder missing, a folder of that
    // name, no permission) is refused before anything is converted.
    m_target_file = PendingFile(path);
    m_head_file = part_of(m_target_file);
    m_body_file = part_of(m_target_file);
    m_head.open(m_head_file.path(), "wb");
    m_body.open(m_body_file.path(), "wb");
  } catch (const QuillonError& e) {
    remove_temporary_files();
    throw naming(e, path);
  }
  m_open = true;
}

void DxfWriter::remove_temporary_files() {
  m_open = false;
  try {
    m_head.close();
    m_body.close();
  } catch (const QuillonError&) {
    // The files are thrown away: how their closing went does not matter.
  }
  m_head_file.discard();
  m_body_file.discard();
  m_target_file.discard();
}

void DxfWriter::discard() { remove_temporary_files(); }

void DxfWriter::widen_extents(const Entity& e) {
  walk_vertices(e.last_vertex(), [&](std::int32_t i) {
    const double x = e.x(i), y = e.y(i);
    const float z = e.z(i);
    if (x > m_xmax) m_xmax = x;
    if (y > m_ymax) m_ymax = y;
    if (z > static_cast<float>(m_zmax)) m_zmax = z;
    if (x < m_xmin) m_xmin = x;
    if (y < m_ymin) m_ymin = y;
    if (z < static_cast<float>(m_zmin)) m_zmin = z;
  });
}

std::uint8_t DxfWriter::colour_number(const Entity& e) {
  if (e.colour_index != 0) return e.colour_index;
  // From a format without colour numbers: the RGB it has, or the colour that draws on paper.
  if (e.rgb == 0) return 7;
  if (e.rgb != m_rgb_given) {
    m_rgb_given = e.rgb;
    m_rgb_index = nearest_colour_index(e.rgb);
  }
  return m_rgb_index;
}

void DxfWriter::fill_defaults(Entity& entity) const {
  if (entity.line_style.empty()) entity.line_style = kContinuous;
}

WriteOutcome DxfWriter::write(Entity& entity) {
  if (!m_open) raise_error(err::FileNameNotEntered, "DxfWriter", ErrorLocation{m_target});
  fill_defaults(entity);
  if (m_layer.empty() || entity.layer != m_layer_given) {
    m_layer_given = entity.layer;
    m_layer = layer_name(entity.layer);
    // Only a layer other than the last entity's can be new to the list.
    if (m_layer_seen.insert(m_layer).second) m_layer_list.push_back(m_layer);
  }
  widen_extents(entity);
  switch (entity.kind) {
    case kind::Points: return WriteOutcome::written(write_points(entity));
    case kind::Lines: {
      const std::int64_t lines = write_lines(entity);
      return lines > 0 ? WriteOutcome::written(lines) : WriteOutcome::not_written("a line needs two vertices");
    }
    case kind::Polyline: write_polyline(entity); break;
    case kind::Text: write_text(entity); break;
    case kind::Circle: write_circle(entity); break;
    case kind::Arc: write_arc(entity); break;
    default: return WriteOutcome::not_written("its kind has no DXF entity");
  }
  return WriteOutcome::written(1);
}

void DxfWriter::write_common(const Entity& e) {
  // layer_name has replaced every control character of the layer: it needs no text().
  m_body.group(group::Layer, m_layer);
  m_body.text(group::LineStyle, e.line_style);
  m_body.group(group::Colour, integer(colour_number(e)));
}

void DxfWriter::write_point_groups(int x_code, double x, double y, float z) { m_body.point(x_code, x, y, z); }

std::int64_t DxfWriter::write_points(const Entity& e) {
  std::int64_t points = 0;
  walk_vertices(e.last_vertex(), [&](std::int32_t i) {
    m_body.group(group::Start, "POINT");
    write_common(e);
    write_point_groups(group::X, e.x(i), e.y(i), e.z(i));
    ++points;
  });
  return points;
}

std::int64_t DxfWriter::write_lines(const Entity& e) {
  std::int64_t lines = 0;
  walk_vertices(e.last_vertex() - 1, [&](std::int32_t i) {
    m_body.group(group::Start, "LINE");
    write_common(e);
    write_point_groups(group::X, e.x(i), e.y(i), e.z(i));
    write_point_groups(group::X2, e.x(i + 1), e.y(i + 1), e.z(i + 1));
    ++lines;
  });
  return lines;
}

void DxfWriter::write_polyline(const Entity& e) {
  m_body.group(group::Start, "POLYLINE");
  write_common(e);
  // Bit 1 of the flags: the last vertex joins the first.
  if (e.closed != 0) m_body.group(group::Flags, "1");
  walk_vertices(e.last_vertex(), [&](std::int32_t i) { m_body.vertex(m_layer, e.x(i), e.y(i), e.z(i)); });
  m_body.group(group::Start, "SEQEND");
}

void DxfWriter::write_text(const Entity& e) {
  m_body.group(group::Start, "TEXT");
  write_common(e);
  write_point_groups(group::X, e.x(0), e.y(0), e.z(0));
  // The alignment point repeats the insertion point.
  write_point_groups(group::X2, e.x(0), e.y(0), e.z(0));
  m_body.group(group::Size, integer(e.text_size));
  m_body.text(group::Text, e.text);
  m_body.group(group::Angle, format_number(e.text_angle));
  m_body.group(group::HorizontalJust, integer(e.justification & 0x0F));
  m_body.group(group::VerticalJust, integer((e.justification & 0xF0) / 16));
}

void DxfWriter::write_circle(const Entity& e) {
  // The colour comes before the layer in a CIRCLE.
  m_body.group(group::Start, "CIRCLE");
  m_body.group(group::Colour, integer(colour_number(e)));
  m_body.group(group::Layer, m_layer);
  write_point_groups(group::X, e.x(0), e.y(0), e.z(0));
  m_body.group(group::Size, format_number(e.radius));
  m_body.text(group::LineStyle, e.line_style);
}

void DxfWriter::write_arc(const Entity& e) {
  // Angles in degrees, counter-clockwise from the x axis, as DXF and the entity record hold them.
  m_body.group(group::Start, "ARC");
  write_common(e);
  write_point_groups(group::X, e.x(0), e.y(0), e.z(0));
  m_body.group(group::Size, format_number(e.radius));
  m_body.group(group::Angle, format_number(e.start_angle));
  m_body.group(group::EndAngle, format_number(e.end_angle));
}

void DxfWriter::write_head() {
  auto& h = m_head;
  for (const auto& line : kHeadStart) h.group(line.code, line.value);
  h.group(group::Variable, "$EXTMIN");
  h.group(group::X, format_number(m_xmin));
  h.group(group::Y, format_number(m_ymin));
  h.group(group::Z, format_number(m_zmin));
  h.group(group::Variable, "$EXTMAX");
  h.group(group::X, format_number(m_xmax));
  h.group(group::Y, format_number(m_ymax));
  h.group(group::Z, format_number(m_zmax));
  for (const auto& line : kTablesStart) h.group(line.code, line.value);
  h.group(group::Flags, integer(static_cast<std::int64_t>(m_layer_list.size())));
  std::int64_t position = 0;
  for (const auto& layer : m_layer_list) {
    // A layer's colour is its position in the list.
    ++position;
    h.group(group::Start, "LAYER");
    h.text(group::Name, layer);
    h.group(group::Flags, "64");
    h.group(group::Colour, integer(position));
    h.group(group::LineStyle, kContinuous);
  }
  for (const auto& line : kHeadEnd) h.group(line.code, line.value);
}

namespace {

[[noreturn]] void file_error(const char* what, const std::string& path) {
  throw QuillonError(err::FileAccess, "DxfWriter", what, ErrorLocation{path});
}

// Appends the rest of in to out inside the kernel, so no byte passes through this process;
// false when that fails. copy_file_range where the file systems offer it (it shares the blocks
// where one can), else sendfile, which reads from any file system.
bool append_file(int in, int out) {
  bool ranges = true;
  bool copied_any = false;
  for (;;) {
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    const ssize_t got = ranges ? ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0) : ::sendfile(out, in, nullptr, kChunk);
    if (got > 0) {
      copied_any = true;
      continue;
    }
    if (got == 0) return true;
    if (errno == EINTR) continue;
    // Not offered for these files (two file systems, an old kernel): sendfile takes over from
    // where the input stands. Once bytes went, a failure is a real one.
    if (ranges && !copied_any && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF)) {
      ranges = false;
      continue;
    }
    // Which side failed is not told, so the target is named.
    return false;
  }
}

}  // namespace

void DxfWriter::merge(const std::string& target, const std::string& first, const std::string& second) {
  // An old target file is made anew; a folder or a device of that name is never removed.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(target.c_str());
  join(target, first, second);
}

void DxfWriter::join(const std::string& target, const std::string& first, const std::string& second) {
  // The copy goes through the descriptors: nothing passes the streams' buffers.
  File out = File::open(target, "wbe");
  if (!out) file_error("Cannot create the file", target);
  for (const std::string* part : {&first, &second}) {
    const File in = File::open(*part, "rbe");
    if (!in) file_error("Cannot open the file", *part);
    if (!append_file(::fileno(in.get()), ::fileno(out.get()))) file_error("Cannot write the file", target);
  }
  if (!out.close()) file_error("Cannot write the file", target);
}

void DxfWriter::finish() {
  if (!m_open) return;
  m_open = false;
  // The temporary files go whatever happens below.
  struct Cleanup {
    DxfWriter& self;
    ~Cleanup() { self.remove_temporary_files(); }
  } cleanup{*this};
  try {
    write_head();
    m_body.group(group::Start, "ENDSEC");
    m_body.group(group::Start, "EOF");
    m_head.close();
    m_body.close();
    join(m_target_file.path(), m_head_file.path(), m_body_file.path());
    m_target_file.commit();
  } catch (const QuillonError& e) {
    throw naming(e, m_target);
  }
}

}  // namespace quillon
