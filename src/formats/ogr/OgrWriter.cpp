#include "formats/ogr/OgrWriter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>
#include <unordered_map>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "core/ArcExpansion.h"
#include "formats/ogr/GdalDrivers.h"
#include "formats/ogr/GdalText.h"
#include "geo/GdalErrorTrap.h"
#include "geo/GdalSystems.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {

constexpr const char* kSource = "OgrWriter";
constexpr double kPi = 3.14159265358979323846;
// Features per transaction, as ogr2ogr commits them.
constexpr std::int64_t kFeaturesPerTransaction = 100000;

enum Field { LayerField, CodeField, ColourField, TextField, SizeField, AngleField, JustField, StyleField, kFieldCount };
constexpr OGRFieldType kFieldTypes[kFieldCount] = {OFTString,  OFTString, OFTString,  OFTString,
                                                    OFTInteger, OFTReal,   OFTInteger, OFTString};

struct OutputLayer {
  OGRLayer* layer = nullptr;
  std::string name;
  std::array<int, kFieldCount> fields{};  // each field's index, -1 where the driver took none
  bool curves = false;
  std::unique_ptr<OGRFeature> feature;  // reused for every feature of the layer
};

std::string colour_text(std::int32_t rgb) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "#000000";
  const int parts[3] = {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
  for (int i = 0; i < 3; ++i) {
    text[static_cast<std::size_t>(1 + 2 * i)] = kHex[parts[i] >> 4];
    text[static_cast<std::size_t>(2 + 2 * i)] = kHex[parts[i] & 0xF];
  }
  return text;
}

// OGR's label anchors: 1-3 bottom, 4-6 centre, 7-9 top, 10-12 baseline; left, centre, right.
// Our justification code holds the vertical part (0 baseline, 1 bottom, 2 centre, 3 top) in its
// high half and the horizontal part (0 left, 1 centre, 2 right) in its low half.
int label_anchor(std::uint8_t justification) {
  const int vertical = (justification >> 4) & 0x0F, horizontal = justification & 0x0F;
  const int column = horizontal <= 2 ? horizontal : 0;
  switch (vertical) {
    case 1: return 1 + column;
    case 2: return 4 + column;
    case 3: return 7 + column;
    default: return 10 + column;
  }
}

// A text inside the quotes of a style string: backslash and quote escaped.
std::string style_quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool has_z(const Entity& entity) {
  for (std::int32_t i = 0; i <= entity.last_vertex(); ++i)
    if (entity.z(i) != 0) return true;
  return false;
}

bool is_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

struct OgrWriter::Impl {
  GDALDatasetUniquePtr dataset;
  GdalDriverInfo driver;
  bool per_layer = false;
  bool curves = false;
  bool in_transaction = false;
  std::int64_t in_batch = 0;
  std::int64_t entities = 0;
  OGRSpatialReference* srs = nullptr;  // reference counted: drivers may keep a reference
  std::string single_name;             // the layer of a single-layer data set: the file's stem
  std::deque<OutputLayer> layers;      // a deque: the map below points into it
  std::unordered_map<std::string, OutputLayer*> by_entity_layer;
  std::set<std::string> taken;         // lower-case names of the layers made
  ArcExpander arcs{ArcStepping::Degrees};
  std::vector<double> xs, ys, zs;      // reused for every entity
  bool made_folder = false;            // set_filename's data set is a folder that was not there

  ~Impl() {
    if (srs) srs->Release();
  }

  void close_quietly() {
    detail::GdalErrorTrap trap;
    dataset.reset();
  }
};

OgrWriter::OgrWriter(Services& services, std::string driver, std::vector<std::string> layer_options)
    : m_impl(std::make_unique<Impl>()), m_services(services), m_driver(std::move(driver)),
      m_layer_options(std::move(layer_options)) {}

OgrWriter::~OgrWriter() { m_impl->close_quietly(); }

bool OgrWriter::one_layer_per_entity_layer() const { return m_impl->per_layer; }

void OgrWriter::set_filename(const std::string& path) {
  // A data set named before is completed first, as every writer here completes its files.
  finish();
  m_impl->layers.clear();
  m_impl->by_entity_layer.clear();
  m_impl->taken.clear();
  m_impl->in_transaction = false;
  m_impl->in_batch = 0;
  m_impl->entities = 0;
  m_filename = path;

  const std::optional<GdalDriverInfo> driver = find_gdal_driver(m_driver);
  if (!driver)
    throw QuillonError(err::InvalidArgument, kSource, "GDAL has no vector driver \"" + m_driver + "\"",
                       ErrorLocation{path});
  if (!driver->creates)
    throw QuillonError(err::InvalidArgument, kSource,
                       "GDAL's driver \"" + driver->name + "\" reads but cannot create files", ErrorLocation{path});
  m_impl->driver = *driver;

  // A name without extension for a driver of one layer a file is a folder of such files.
  const bool folder = !driver->several_layers && (extension_of(path).empty() || is_folder(path));
  const GisOutputChoice choice = m_services.ask_gis_output();
  switch (choice.layout) {
    case GisLayerLayout::DriverDefault: m_impl->per_layer = driver->several_layers || folder; break;
    case GisLayerLayout::PerLayer: m_impl->per_layer = true; break;
    case GisLayerLayout::Single: m_impl->per_layer = false; break;
  }
  if (m_impl->per_layer && !driver->several_layers && !folder)
    throw QuillonError(err::InvalidArgument, kSource,
                       "GDAL's driver \"" + driver->name +
                           "\" writes one layer to a file: one layer per entity layer needs a folder (a name without "
                           "extension) or a single layer",
                       ErrorLocation{path});
  m_impl->curves = choice.curves;
  m_impl->single_name = file_name_part(strip_extension(path));
  if (m_impl->single_name.empty()) m_impl->single_name = "entities";

  // The output replaces a file of that name, as every writer here does; a folder stays, for the
  // drivers that write folders.
  if (file_exists(path) && std::remove(path.c_str()) != 0)
    raise_error(err::FileAccess, kSource, ErrorLocation{path}, "cannot replace the file");

  std::error_code error;
  const bool existed = std::filesystem::exists(path, error);
  detail::GdalErrorTrap trap;
  GDALDriver* gdal_driver = GetGDALDriverManager()->GetDriverByName(driver->name.c_str());
  m_impl->dataset.reset(gdal_driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!m_impl->dataset)
    throw QuillonError(err::FileAccess, kSource,
                       "GDAL's driver \"" + driver->name + "\" cannot create the data set: " +
                           trap.reason("no reason given"),
                       ErrorLocation{path});
  m_impl->made_folder = !existed && is_folder(path);
  if (m_impl->dataset->TestCapability(ODsCTransactions))
    m_impl->in_transaction = m_impl->dataset->StartTransaction() == OGRERR_NONE;
}

void OgrWriter::discard() {
  if (!m_impl->dataset) return;
  m_impl->close_quietly();
  // A folder that was there before may hold files of others: only one made here goes whole.
  if (m_impl->made_folder) {
    std::error_code error;
    std::filesystem::remove_all(m_filename, error);
  } else {
    remove_regular_file(m_filename);
  }
}

void OgrWriter::set_coordinate_system(const CoordinateSystem& system) {
  if (m_impl->srs) m_impl->srs->Release();
  m_impl->srs = nullptr;
  if (const OGRSpatialReference* srs = detail::gdal_reference(system)) m_impl->srs = srs->Clone();
}

namespace {

// The layer of that name made in the data set with the fields, under a name no other layer has
// taken in any letter case (GeoPackage compares names so): "Road", then "Road_2".
OutputLayer make_layer(GDALDataset& dataset, const GdalDriverInfo& driver, const std::string& wanted,
                       std::set<std::string>& taken, OGRSpatialReference* srs, const std::vector<std::string>& options,
                       const std::string& path) {
  std::string name = wanted;
  for (int n = 2; taken.count(ascii_lower(name)); ++n) name = wanted + "_" + std::to_string(n);
  taken.insert(ascii_lower(name));

  std::vector<const char*> option_list;
  for (const std::string& option : options) option_list.push_back(option.c_str());
  option_list.push_back(nullptr);
  detail::GdalErrorTrap trap;
  OutputLayer out;
  out.name = name;
  out.layer = dataset.CreateLayer(name.c_str(), srs, wkbUnknown, const_cast<char**>(option_list.data()));
  if (!out.layer)
    throw QuillonError(err::FileAccess, kSource,
                       "GDAL cannot make the layer \"" + name + "\": " + trap.reason("no reason given"),
                       ErrorLocation{path});
  for (int f = 0; f < kFieldCount; ++f) {
    out.fields[static_cast<std::size_t>(f)] = -1;
    // Drivers that keep styles hold them with the feature; the others get them as a field.
    if (f == StyleField && driver.styles) continue;
    OGRFieldDefn definition(kGisFieldNames[f], kFieldTypes[f]);
    const int before = out.layer->GetLayerDefn()->GetFieldCount();
    // Drivers with fixed fields (GPX) refuse some: those values are left out.
    if (out.layer->CreateField(&definition, TRUE) == OGRERR_NONE && out.layer->GetLayerDefn()->GetFieldCount() > before)
      out.fields[static_cast<std::size_t>(f)] = before;
  }
  out.curves = out.layer->TestCapability(OLCCurveGeometries) != 0;
  out.feature = std::make_unique<OGRFeature>(out.layer->GetLayerDefn());
  return out;
}

}  // namespace

WriteOutcome OgrWriter::write(Entity& entity) {
  Impl& impl = *m_impl;
  if (!impl.dataset) raise_error(err::FileNameNotEntered, kSource, ErrorLocation{m_filename});
  ++impl.entities;
  if (entity.last_vertex() < 0) return WriteOutcome::not_written("it has no vertex");

  // The layer of the entity's layer, made at its first entity.
  OutputLayer* out = nullptr;
  const std::string& key = impl.per_layer ? entity.layer : impl.single_name;
  if (auto found = impl.by_entity_layer.find(key); found != impl.by_entity_layer.end()) {
    out = found->second;
  } else {
    std::string wanted = impl.per_layer ? detail::gdal_text(entity.layer) : impl.single_name;
    if (wanted.empty()) wanted = impl.single_name;
    // Folder drivers name a file after each layer.
    for (char& c : wanted)
      if (c == '/' || c == '\\') c = '_';
    impl.layers.push_back(make_layer(*impl.dataset, impl.driver, wanted, impl.taken, impl.srs, m_layer_options,
                                     m_filename));
    out = &impl.layers.back();
    impl.by_entity_layer.emplace(key, out);
  }

  const bool curve = (entity.kind == kind::Circle || entity.kind == kind::Arc) && impl.curves && out->curves;
  if ((entity.kind == kind::Circle || entity.kind == kind::Arc) && !curve) {
    const std::uint8_t colour = entity.colour_index;  // the expansion clears it
    // A known system says whether the radius is metres about a longitude and latitude; without
    // one the expander goes by the numbers, as every writer does.
    if (impl.srs)
      impl.arcs.expand(entity, impl.srs->IsGeographic() != 0);
    else
      impl.arcs.expand(entity);
    entity.colour_index = colour;
  }

  OGRFeature& feature = *out->feature;
  const std::string colour = colour_text(entity.rgb);
  const bool text = entity.kind == kind::Text;
  auto set_text = [&](Field f, const std::string& value) {
    if (const int i = out->fields[f]; i >= 0) feature.SetField(i, detail::gdal_text(value).c_str());
  };
  set_text(LayerField, entity.layer);
  set_text(CodeField, entity.code);
  set_text(ColourField, colour);
  std::string style;
  if (text) {
    set_text(TextField, entity.text);
    if (const int i = out->fields[SizeField]; i >= 0) feature.SetField(i, static_cast<int>(entity.text_size));
    if (const int i = out->fields[AngleField]; i >= 0) feature.SetField(i, entity.text_angle);
    if (const int i = out->fields[JustField]; i >= 0) feature.SetField(i, static_cast<int>(entity.justification));
    style = "LABEL(t:" + style_quoted(detail::gdal_text(entity.text)) + ",s:" + format_integer(entity.text_size) +
            "g,a:" + format_number(entity.text_angle) + ",c:" + colour +
            ",p:" + format_integer(label_anchor(entity.justification)) + ")";
  } else {
    for (Field f : {TextField, SizeField, AngleField, JustField})
      if (const int i = out->fields[f]; i >= 0) feature.SetFieldNull(i);
    style = "PEN(c:" + colour + ")";
  }
  if (impl.driver.styles)
    feature.SetStyleString(style.c_str());
  else
    set_text(StyleField, style);

  const bool z = has_z(entity);
  auto point = [&](std::int32_t i) -> OGRGeometry* {
    return z ? new OGRPoint(entity.x(i), entity.y(i), entity.z(i)) : new OGRPoint(entity.x(i), entity.y(i));
  };
  std::int64_t features = 0;
  auto emit = [&](OGRGeometry* geometry) {
    ++features;
    feature.SetGeometryDirectly(geometry);
    feature.SetFID(OGRNullFID);
    detail::GdalErrorTrap trap;
    if (out->layer->CreateFeature(&feature) != OGRERR_NONE)
      throw QuillonError(err::FileAccess, kSource,
                         "entity " + std::to_string(impl.entities) + " cannot be written to the layer \"" + out->name +
                             "\": " + trap.reason("no reason given"),
                         ErrorLocation{m_filename});
    if (impl.in_transaction && ++impl.in_batch >= kFeaturesPerTransaction) {
      impl.in_batch = 0;
      if (impl.dataset->CommitTransaction() != OGRERR_NONE || impl.dataset->StartTransaction() != OGRERR_NONE)
        throw QuillonError(err::FileAccess, kSource, "GDAL cannot commit the features: " + trap.reason("no reason given"),
                           ErrorLocation{m_filename});
    }
  };

  const std::int32_t count = entity.last_vertex() + 1;
  if (curve) {
    const double cx = entity.x(0), cy = entity.y(0), r = entity.radius;
    double start = entity.kind == kind::Circle ? 0 : entity.start_angle;
    double end = entity.kind == kind::Circle ? 360 : entity.end_angle;
    if (end <= start) end += 360;
    auto* arc = new OGRCircularString;
    for (const double a : {start, (start + end) / 2, end}) {
      const double radians = a * kPi / 180;
      arc->addPoint(cx + r * std::cos(radians), cy + r * std::sin(radians));
    }
    // A whole circle ends exactly where it began.
    if (entity.kind == kind::Circle) arc->setPoint(2, arc->getX(0), arc->getY(0));
    emit(arc);
  } else if (entity.kind == kind::Points) {
    for (std::int32_t i = 0; i < count; ++i) emit(point(i));
  } else if (text || count == 1) {
    emit(point(0));
  } else {
    impl.xs.resize(static_cast<std::size_t>(count));
    impl.ys.resize(static_cast<std::size_t>(count));
    impl.zs.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      impl.xs[static_cast<std::size_t>(i)] = entity.x(i);
      impl.ys[static_cast<std::size_t>(i)] = entity.y(i);
      impl.zs[static_cast<std::size_t>(i)] = entity.z(i);
    }
    if (entity.closed != 0 && count >= 3) {
      auto* ring = new OGRLinearRing;
      ring->setPoints(count, impl.xs.data(), impl.ys.data(), z ? impl.zs.data() : nullptr);
      ring->closeRings();
      auto* polygon = new OGRPolygon;
      polygon->addRingDirectly(ring);
      emit(polygon);
    } else {
      auto* line = new OGRLineString;
      line->setPoints(count, impl.xs.data(), impl.ys.data(), z ? impl.zs.data() : nullptr);
      emit(line);
    }
  }
  return WriteOutcome::written(features);
}

void OgrWriter::finish() {
  Impl& impl = *m_impl;
  if (!impl.dataset) return;
  // A data set with no layer is no data set to GDAL (a GeoPackage of no layer does not open): an
  // input without entities still gives one layer, empty.
  if (impl.layers.empty())
    impl.layers.push_back(make_layer(*impl.dataset, impl.driver, impl.single_name, impl.taken, impl.srs,
                                     m_layer_options, m_filename));
  detail::GdalErrorTrap trap;
  bool committed = true;
  if (impl.in_transaction) committed = impl.dataset->CommitTransaction() == OGRERR_NONE;
  impl.in_transaction = false;
  // Closing writes what the driver gathered (a FlatGeobuf index, a GeoJSON's end, the KML).
  impl.dataset.reset();
  if (!committed || !trap.failure().empty())
    throw QuillonError(err::FileAccess, kSource, "GDAL cannot complete the data set: " + trap.reason("no reason given"),
                       ErrorLocation{m_filename});
}

}  // namespace quillon
