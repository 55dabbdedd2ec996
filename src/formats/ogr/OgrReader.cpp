/*
 * Reads a vector data set through GDAL and hands it out as entities, one simple piece of geometry
 * at a time. set_filename opens the data set, has the layers chosen and, when m_layered is set,
 * the fields too, and collects the layer values to be matched with codes. next_entity then gives
 * the parts of the feature in hand, then its label, and only after that fetches another feature,
 * whose shared values wait in Impl. The codes must be in place before the first next_entity,
 * because code_for builds its table once per file.
 */
#include "formats/ogr/OgrReader.h"

#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_featurestyle.h>
#include <ogrsf_frmts.h>

#include "formats/ogr/GdalDrivers.h"
#include "geo/GdalErrorTrap.h"
#include "tables/ColourTable.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

namespace {

constexpr const char* kSource = "OgrReader";
// The features per layer whose values fill the field selection's sample lists.
constexpr int kSampleFeatures = 1001;
// A label of a chosen text field, as the Shapefile reader makes them.
constexpr std::int32_t kLabelSize = 1000;
// The code justification_of_anchor gives for anchor 5: 0x20 for the vertical centre and 1 for the
// horizontal.
constexpr std::uint8_t kCentreCentre = 0x21;

// The OGR label anchor (1-3 bottom, 4-6 centre, 7-9 top, 10-12 baseline) as our justification
// code: the vertical part (0 baseline, 1 bottom, 2 centre, 3 top) high, the horizontal low.
std::uint8_t justification_of_anchor(int anchor) {
  // Out of range gives 0, the same as anchor 10 (baseline, left). Anchor 11 gives 10 / 3 = 3 and
  // 10 % 3 = 1, so 0x00 | 1 = 0x01; anchor 7 gives 0x30 | 0 = 0x30.
  if (anchor < 1 || anchor > 12) return 0;
  static constexpr std::uint8_t kVertical[4] = {0x10, 0x20, 0x30, 0x00};
  return static_cast<std::uint8_t>(kVertical[(anchor - 1) / 3] | ((anchor - 1) % 3));
}

// "#rrggbb" (or "#rrggbbaa") as red + 256 * green + 65536 * blue; -1 for anything else.
std::int32_t parse_colour(const char* text) {
  // "#ff8000" gives 255 + 256 * 128 + 0 = 33023. Real colours run from 0 to 16777215, so -1 cannot
  // be mistaken for one. The alpha value is read and dropped.
  int r = 0, g = 0, b = 0, a = 0;
  if (!text || text[0] != '#' || !OGRStyleTool::GetRGBFromString(text, r, g, b, a)) return -1;
  return r + 256 * g + 65536 * b;
}

// What a feature's style says: its colour and, for a label, its text.
struct StyleFacts {
  // -1 means that the style names no colour; black is 0. The members after label count only when
  // label is true.
  std::int32_t rgb = -1;
  bool label = false;
  std::string text;
  double size = 0, angle = 0;
  int anchor = 0;
};

// Whether a style tool ("PEN(c:#ff0000,w:2px)") names one of its parameters twice. GDAL keeps the
// last value of such a parameter and loses the memory of the others when it parses the tool: the
// tool is split here as GDAL splits it (quoted parts are values) and left out, malformed as it is.
bool names_a_parameter_twice(const char* tool) {
  // For "PEN(c:#ff0000,C:#00ff00)" the second part holds the parameters, both names become "c",
  // and the second insert fails, so the answer is true. A tool without parameters has a single
  // part and cannot repeat one.
  if (!tool) return false;
  constexpr int kSplit = CSLT_HONOURSTRINGS | CSLT_PRESERVEQUOTES | CSLT_PRESERVEESCAPES;
  const CPLStringList parts(CSLTokenizeString2(tool, "()", kSplit));
  if (parts.size() < 2) return false;
  const CPLStringList parameters(CSLTokenizeString2(parts[1], ",", kSplit));
  std::unordered_set<std::string> names;
  for (int i = 0; i < parameters.size(); ++i) {
    const CPLStringList pair(CSLTokenizeString2(parameters[i], ":", CSLT_HONOURSTRINGS | CSLT_STRIPLEADSPACES |
                                                                   CSLT_STRIPENDSPACES));
    if (pair.size() < 1) continue;
    std::string name = pair[0];
    // Names are compared without regard to case. The cast matters because tolower is undefined for
    // the negative values a plain char can hold.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!names.insert(std::move(name)).second) return true;
  }
  return false;
}

// Collects one colour per kind of tool and chooses among them at the end, so the order of the
// tools in the string does not decide. A later tool of the same kind replaces the earlier one's
// colour.
StyleFacts read_style(const char* style) {
  StyleFacts facts;
  if (!style || !*style) return facts;
  OGRStyleMgr manager;
  if (!manager.InitStyleString(style)) return facts;
  std::int32_t pen = -1, brush = -1, symbol = -1, label = -1;
  for (int i = 0; i < manager.GetPartCount(); ++i) {
    // GetPart returns a new tool that the caller must delete.
    std::unique_ptr<OGRStyleTool> tool(manager.GetPart(i));
    if (!tool || names_a_parameter_twice(tool->GetStyleString())) continue;
    // Must come before Size is asked for, which converts to the unit set here.
    tool->SetUnit(OGRSTUGround, 1);
    // Set by each getter to tell whether the tool lacks the parameter. The next getter overwrites
    // it, so it has to be tested straight after the call it belongs to.
    GBool none = FALSE;
    switch (tool->GetType()) {
      case OGRSTCPen: pen = parse_colour(static_cast<OGRStylePen&>(*tool).Color(none)); break;
      case OGRSTCBrush: brush = parse_colour(static_cast<OGRStyleBrush&>(*tool).ForeColor(none)); break;
      case OGRSTCSymbol: symbol = parse_colour(static_cast<OGRStyleSymbol&>(*tool).Color(none)); break;
      case OGRSTCLabel: {
        auto& text = static_cast<OGRStyleLabel&>(*tool);
        label = parse_colour(text.ForeColor(none));
        const char* string = text.TextString(none);
        // A label tool without text still gives its colour, but does not turn the feature into a
        // text.
        if (!none && string && *string) {
          facts.label = true;
          facts.text = string;
          facts.size = text.Size(none);
          if (none) facts.size = 0;
          facts.angle = text.Angle(none);
          if (none) facts.angle = 0;
          facts.anchor = text.Anchor(none);
          if (none) facts.anchor = 0;
        }
        break;
      }
      default: break;
    }
  }
  // The pen comes first, then brush, symbol and label: "BRUSH(fc:#00ff00);PEN(c:#ff0000)" gives
  // 255, the pen's red.
  for (const std::int32_t rgb : {pen, brush, symbol, label})
    if (rgb >= 0) {
      facts.rgb = rgb;
      break;
    }
  return facts;
}

// The simple pieces of a geometry, each an entity: points and multipoints, line strings and the
// rings of polygons; collections are taken apart.
void take_apart(const OGRGeometry* geometry, std::vector<const OGRGeometry*>& parts) {
  // Null and empty geometries add nothing. The parts are pointers into the geometry passed in,
  // which must outlive them. A multipolygon of two polygons, one of them with a hole, gives three
  // parts; a multipoint stays one part.
  if (!geometry || geometry->IsEmpty()) return;
  switch (wkbFlatten(geometry->getGeometryType())) {
    case wkbPoint:
    case wkbMultiPoint:
    case wkbLineString:
    case wkbLinearRing: parts.push_back(geometry); break;
    case wkbPolygon:
    case wkbTriangle: {
      const auto* polygon = geometry->toPolygon();
      for (const OGRLinearRing* ring : *polygon) parts.push_back(ring);
      break;
    }
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
    case wkbPolyhedralSurface:
    case wkbTIN:
      // GDAL's polyhedral surfaces and TINs are not derived from OGRGeometryCollection, so they
      // need a branch of their own.
      if (const auto* collection = dynamic_cast<const OGRGeometryCollection*>(geometry)) {
        for (const OGRGeometry* member : *collection) take_apart(member, parts);
      } else if (const auto* surface = dynamic_cast<const OGRPolyhedralSurface*>(geometry)) {
        for (const OGRPolygon* member : *surface) take_apart(member, parts);
      }
      break;
    default: break;
  }
}

}  // namespace

// The layer being read and the feature in hand, with what its entities share.
struct OgrReader::Impl {
  // Owns the layers pointed to below. Declared first, it is destroyed last, after the feature read
  // from it.
  GDALDatasetUniquePtr dataset;
  std::vector<OGRLayer*> layers;
  std::size_t layer = 0;  // the layer being read
  bool layer_started = false;
  // total adds up the counts GDAL could give without effort and may be 0 or inexact; read counts
  // fetched features, also those that yield no entity.
  std::int64_t total = 0, read = 0;

  // The fields of the layer being read, -1 where it has none.
  int layer_field = -1, text_field = -1;
  // The first four are set only in a layer that has both "text" and "text_size"; our_colour is
  // looked up on its own.
  int our_text = -1, our_size = -1, our_angle = -1, our_just = -1, our_colour = -1;

  std::unique_ptr<OGRFeature> feature;
  std::unique_ptr<OGRGeometry> linear;  // the linear form of a feature with curves
  // These point into linear or into the feature's own geometry, so both must be kept until part
  // has reached the end of the list.
  std::vector<const OGRGeometry*> parts;
  std::size_t part = 0;
  bool label_pending = false;

  // Shared by every entity of the feature.
  std::string layer_value, code;
  std::int32_t rgb = 0;
  std::uint8_t colour_index = 0;
  bool is_text = false;
  std::string text;
  std::int32_t text_size = 0;
  double text_angle = 0;
  std::uint8_t justification = 0;
  std::string label_text;

  // Filled by code_for at its first call and not changed afterwards, since code_for returns
  // references into it.
  std::unordered_map<std::string, std::string> codes;  // layer value -> code, after matching
  bool codes_ready = false;
};

OgrReader::OgrReader(Services& services, std::string driver)
    : m_impl(std::make_unique<Impl>()), m_services(services), m_driver(std::move(driver)) {}

OgrReader::~OgrReader() {
  // The data set is closed by hand while the trap stands; left to the member's own destruction, it
  // would close after the trap had gone.
  detail::GdalErrorTrap trap;
  m_impl.reset();
}

void OgrReader::set_filename(const std::string& path) {
  m_filename = path;
  {
    detail::GdalErrorTrap trap;
    // A new Impl also drops the code table, so that the next file gets one made from its own
    // layers and codes.
    m_impl = std::make_unique<Impl>();
  }
  m_layers.clear();
  m_codes.clear();
  m_layer_names.clear();
  m_system.clear();
  m_layer_field.clear();
  m_text_field.clear();
  m_selection.reset();
  m_at_end = false;

  register_gdal_drivers();
  detail::GdalErrorTrap trap;
  // GDAL expects the list of allowed drivers to end in a null pointer; a null list, passed for an
  // empty driver name, allows them all.
  const char* const only[] = {m_driver.c_str(), nullptr};
  m_impl->dataset.reset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                          m_driver.empty() ? nullptr : only));
  if (!m_impl->dataset)
    throw QuillonError(err::FileAccess, kSource,
                       "GDAL cannot open it as a vector data set: " + trap.reason("no driver recognises it"),
                       ErrorLocation{path});

  std::vector<std::string> available;
  for (OGRLayer* layer : m_impl->dataset->GetLayers()) available.push_back(layer->GetName());
  // The layers are read in the order of the answer. With none chosen, reading ends at the first
  // next_entity.
  for (const std::string& wanted : m_services.choose_gis_layers(available)) {
    OGRLayer* layer = m_impl->dataset->GetLayerByName(wanted.c_str());
    if (!layer) {
      std::string list;
      for (const auto& name : available) list += (list.empty() ? "" : ", ") + name;
      throw QuillonError(err::InvalidArgument, kSource,
                         "the data set has no layer \"" + wanted + "\" (layers: " + list + ")", ErrorLocation{path});
    }
    m_impl->layers.push_back(layer);
    // The layer's own spelling is kept rather than the wanted one, because next_feature uses
    // GetName() as the layer value and code_for must find the same string.
    m_layer_names.push_back(layer->GetName());
  }

  for (OGRLayer* layer : m_impl->layers) {
    // FALSE asks for no costly count: a layer that would have to be read through may answer -1,
    // which is left out of the total.
    const GIntBig count = layer->GetFeatureCount(FALSE);
    if (count > 0) m_impl->total += count;
    if (m_system.empty())
      if (const OGRSpatialReference* srs = layer->GetSpatialRef()) {
        // The text is allocated by GDAL and must be released with CPLFree, also when the export
        // fails. The first layer that yields a system sets it for the whole data set.
        char* wkt = nullptr;
        const char* const options[] = {"FORMAT=WKT2_2019", "MULTILINE=NO", nullptr};
        if (srs->exportToWkt(&wkt, options) == OGRERR_NONE && wkt) m_system = wkt;
        CPLFree(wkt);
      }
  }

  if (m_layered) {
    choose_fields();
    collect_layer_values();
  }
  // Choosing the fields and collecting the values move the layers' read positions; without this,
  // features already passed would be missing from the output.
  for (OGRLayer* layer : m_impl->layers) layer->ResetReading();
}

void OgrReader::choose_fields() {
  // The field names of every layer read, each once, after the layer-name choice.
  m_selection.add_field(kLayerNameChoice);
  std::unordered_map<std::string, int> position;
  for (OGRLayer* layer : m_impl->layers) {
    const OGRFeatureDefn& definition = *layer->GetLayerDefn();
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
      const std::string name = definition.GetFieldDefn(i)->GetNameRef();
      // The layer-name choice holds position 0. Layers with the fields A, B and B, C give A = 1, B
      // = 2 and C = 3: emplace refuses the second B, so it is not added again.
      if (position.emplace(name, static_cast<int>(m_selection.field_names().size())).second) m_selection.add_field(name);
    }
  }
  m_selection.set_layer_index(0);

  const std::unique_ptr<ScanWindow> loading = m_services.show_scan_window(ScanKind::Database);
  if (loading) loading->set_maximum(100);
  std::size_t done = 0;
  for (OGRLayer* layer : m_impl->layers) {
    m_selection.add_entry(layer->GetName(), 0);
    const OGRFeatureDefn& definition = *layer->GetLayerDefn();
    // From the layer's field number to the position in the selection: {2, 3} for the layer with B
    // and C above. The lookup cannot fail, as the loop before entered all the names.
    std::vector<int> to_selection;
    for (int i = 0; i < definition.GetFieldCount(); ++i)
      to_selection.push_back(position.at(definition.GetFieldDefn(i)->GetNameRef()));
    layer->SetIgnoredFields(std::vector<const char*>{"OGR_GEOMETRY", "OGR_STYLE", nullptr}.data());
    layer->ResetReading();
    detail::GdalErrorTrap trap;
    for (int n = 0; n < kSampleFeatures; ++n) {
      const std::unique_ptr<OGRFeature> feature(layer->GetNextFeature());
      if (!feature) break;
      for (int i = 0; i < definition.GetFieldCount(); ++i)
        m_selection.add_entry(feature->IsFieldSetAndNotNull(i) ? feature->GetFieldAsString(i) : "",
                              to_selection[static_cast<std::size_t>(i)]);
    }
    // Lifts the exclusion again; otherwise the features read later would come without geometry and
    // style.
    layer->SetIgnoredFields(nullptr);
    ++done;
    if (loading) loading->set_value(static_cast<double>(done) / m_impl->layers.size() * 100);
    m_services.process_events();
  }

  m_services.choose_attribute_fields(m_selection);
  if (m_selection.layer_index() < 0) m_selection.set_layer_index(0);
  // An empty m_layer_field stands for the layer's own name here, in collect_layer_values and in
  // next_feature.
  m_layer_field = m_selection.layer_index() == 0 ? std::string() : m_selection.layer_field();
  m_text_field = m_selection.TextField();
}

void OgrReader::collect_layer_values() {
  std::unordered_set<std::string> seen;
  // Empty values and repeats are dropped and the rest keep the order of first appearance, so a
  // feature with an empty value finds no entry in code_for and gets the default code.
  auto add = [&](const std::string& value) {
    if (!value.empty() && seen.insert(value).second) m_layers.add(value);
  };
  if (m_layer_field.empty()) {
    for (const std::string& name : m_layer_names) add(name);
    return;
  }
  // One pass over the chosen field alone: every value is a layer for the matching.
  for (OGRLayer* layer : m_impl->layers) {
    const OGRFeatureDefn& definition = *layer->GetLayerDefn();
    const int field = definition.GetFieldIndex(m_layer_field.c_str());
    // Features of a layer without the chosen field get an empty layer value in next_feature, so
    // there is nothing to collect.
    if (field < 0) continue;
    std::vector<const char*> ignored{"OGR_GEOMETRY", "OGR_STYLE"};
    for (int i = 0; i < definition.GetFieldCount(); ++i)
      if (i != field) ignored.push_back(definition.GetFieldDefn(i)->GetNameRef());
    ignored.push_back(nullptr);
    layer->SetIgnoredFields(ignored.data());
    layer->ResetReading();
    detail::GdalErrorTrap trap;
    while (const std::unique_ptr<OGRFeature> feature{layer->GetNextFeature()})
      add(feature->IsFieldSetAndNotNull(field) ? feature->GetFieldAsString(field) : "");
    layer->SetIgnoredFields(nullptr);
  }
}

// 50 features read of 200 give 25. The total can be too low, hence the cap at 100. Without a total
// the finished layers count: one of four gives 25 as well.
double OgrReader::progress() const {
  if (m_at_end) return 100;
  if (m_impl->total > 0) {
    const double share = static_cast<double>(m_impl->read) / static_cast<double>(m_impl->total) * 100;
    return share > 100 ? 100 : share;
  }
  return m_impl->layers.empty() ? 100 : static_cast<double>(m_impl->layer) / m_impl->layers.size() * 100;
}

// Field numbers differ from layer to layer, so they are looked up anew whenever reading enters
// one.
void OgrReader::start_layer() {
  Impl& impl = *m_impl;
  const OGRFeatureDefn& definition = *impl.layers[impl.layer]->GetLayerDefn();
  auto field = [&](const std::string& name) { return name.empty() ? -1 : definition.GetFieldIndex(name.c_str()); };
  impl.layer_field = field(m_layer_field);
  // The layer-name choice is no field; next_feature recognises it by m_text_field and takes the
  // layer's name.
  impl.text_field = m_text_field == kLayerNameChoice ? -1 : field(m_text_field);
  // The fields this program's writer gives every layer: its texts come back as texts.
  const bool ours = field("text") >= 0 && field("text_size") >= 0;
  impl.our_text = ours ? field("text") : -1;
  impl.our_size = ours ? field("text_size") : -1;
  impl.our_angle = ours ? field("text_angle") : -1;
  impl.our_just = ours ? field("justification") : -1;
  impl.our_colour = field("colour");
  impl.layer_started = true;
}

// Moves on to the next feature that has at least one part and works out what its entities share.
// Returns false once the last layer is used up.
bool OgrReader::next_feature() {
  Impl& impl = *m_impl;
  detail::GdalErrorTrap trap;
  while (impl.layer < impl.layers.size()) {
    if (!impl.layer_started) start_layer();
    OGRLayer& layer = *impl.layers[impl.layer];
    impl.feature.reset(layer.GetNextFeature());
    if (!impl.feature) {
      // GetNextFeature returns null both at the end of a layer and on a failure; the trap tells
      // the two apart, so that a broken file does not pass for a short one.
      if (!trap.failure().empty())
        throw QuillonError(err::FileAccess, kSource,
                           "GDAL cannot read the layer \"" + std::string(layer.GetName()) + "\": " + trap.failure(),
                           ErrorLocation{m_filename});
      ++impl.layer;
      impl.layer_started = false;
      continue;
    }
    ++impl.read;
    OGRFeature& feature = *impl.feature;
    // The old pointers refer to the previous feature, which is already gone, or to its linear
    // form, which goes next.
    impl.parts.clear();
    impl.part = 0;
    impl.linear.reset();
    const OGRGeometry* geometry = feature.GetGeometryRef();
    if (geometry && geometry->hasCurveGeometry(TRUE)) {
      // take_apart has no case for arcs, so such a geometry is replaced by its line form. The copy
      // is kept in Impl because the parts point into it.
      impl.linear.reset(geometry->getLinearGeometry());
      geometry = impl.linear.get();
    }
    take_apart(geometry, impl.parts);
    // Skips the feature's label too, so fill_label can rely on a geometry being there.
    if (impl.parts.empty()) continue;

    auto value = [&](int field) -> std::string {
      return field >= 0 && feature.IsFieldSetAndNotNull(field) ? feature.GetFieldAsString(field) : "";
    };
    // Three cases: the value of the chosen field, the layer's name when no field was chosen, and
    // an empty value when this layer lacks the chosen field.
    impl.layer_value = impl.layer_field >= 0 ? value(impl.layer_field)
                       : m_layer_field.empty() ? std::string(layer.GetName())
                                               : std::string();
    impl.code = m_layered ? code_for(impl.layer_value) : std::string();

    const StyleFacts style = read_style(feature.GetStyleString());
    const std::int32_t own = impl.our_colour >= 0 ? parse_colour(value(impl.our_colour).c_str()) : -1;
    // The feature's own colour field goes before its style; a value that does not parse as a
    // colour falls back to the style.
    const std::int32_t rgb = own >= 0 ? own : style.rgb;
    impl.rgb = rgb >= 0 ? rgb : 0;
    impl.colour_index = rgb >= 0 ? nearest_colour_index(rgb) : 0;

    impl.is_text = false;
    // An empty text value leaves the feature to its style label, or to plain geometry when it has
    // none.
    if (impl.our_text >= 0 && !value(impl.our_text).empty()) {
      impl.is_text = true;
      impl.text = value(impl.our_text);
      impl.text_size = impl.our_size >= 0 ? feature.GetFieldAsInteger(impl.our_size) : 0;
      impl.text_angle = impl.our_angle >= 0 ? feature.GetFieldAsDouble(impl.our_angle) : 0;
      impl.justification =
          impl.our_just >= 0 ? static_cast<std::uint8_t>(feature.GetFieldAsInteger(impl.our_just) & 0xFF) : 0;
    } else if (style.label) {
      impl.is_text = true;
      impl.text = style.text;
      // The limits keep infinities, NaN and values beyond the 32-bit range (2147483647) out of the
      // conversion. A size of 2.5 becomes 3.
      impl.text_size = std::isfinite(style.size) && std::fabs(style.size) < 2e9
                           ? static_cast<std::int32_t>(std::lround(style.size))
                           : 0;
      impl.text_angle = std::isfinite(style.angle) ? style.angle : 0;
      impl.justification = justification_of_anchor(style.anchor);
    }
    impl.label_pending = impl.text_field >= 0 || m_text_field == kLayerNameChoice;
    if (impl.label_pending)
      impl.label_text = impl.text_field >= 0 ? value(impl.text_field) : std::string(layer.GetName());
    return true;
  }
  return false;
}

// With the layers A, B, C and only two codes, C gets the default code, as does a value not in the
// list. The returned reference holds until set_filename replaces Impl.
const std::string& OgrReader::code_for(const std::string& layer) {
  Impl& impl = *m_impl;
  if (!impl.codes_ready) {
    // The codes arrive with the layer matching, after set_filename: the first position counts.
    for (int i = 1; i <= m_layers.count(); ++i)
      impl.codes.emplace(m_layers.item(i), i <= m_codes.count() ? m_codes.item(i) : std::string(kDefaultCode));
    impl.codes_ready = true;
  }
  static const std::string fallback = kDefaultCode;
  const auto found = impl.codes.find(layer);
  return found == impl.codes.end() ? fallback : found->second;
}

void OgrReader::apply_attributes(Entity& entity) const {
  entity.layer = m_impl->layer_value;
  entity.code = m_impl->code;
  entity.rgb = m_impl->rgb;
  entity.colour_index = m_impl->colour_index;
}

void OgrReader::fill_part(Entity& entity) {
  Impl& impl = *m_impl;
  // Needs a part still to be given, which next_entity checks first; taking it moves on to the
  // next.
  const OGRGeometry& geometry = *impl.parts[impl.part++];
  apply_attributes(entity);
  const bool z = geometry.Is3D();
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint: {
      const OGRPoint& point = *geometry.toPoint();
      entity.set_x(0, point.getX());
      entity.set_y(0, point.getY());
      if (z) entity.set_z(0, static_cast<float>(point.getZ()));
      // Only a single point can become a text. Other geometry of a feature with text is given as
      // points or a polyline, without the text.
      if (impl.is_text) {
        entity.kind = kind::Text;
        entity.text = impl.text;
        entity.text_size = impl.text_size;
        entity.text_angle = impl.text_angle;
        entity.justification = impl.justification;
      } else {
        entity.kind = kind::Points;
      }
      break;
    }
    case wkbMultiPoint: {
      entity.kind = kind::Points;
      std::int32_t i = 0;
      for (const OGRPoint* point : *geometry.toMultiPoint()) {
        // i counts the points kept, so an empty one leaves no gap: with the second of three empty,
        // the others get 0 and 1.
        if (point->IsEmpty()) continue;
        entity.set_x(i, point->getX());
        entity.set_y(i, point->getY());
        if (z) entity.set_z(i, static_cast<float>(point->getZ()));
        ++i;
      }
      break;
    }
    default: {
      // A line string or a polygon's ring (which GDAL reports as a line string).
      const OGRSimpleCurve& line = *geometry.toSimpleCurve();
      const int count = line.getNumPoints();
      entity.kind = kind::Polyline;
      entity.reserve(static_cast<std::size_t>(count));
      for (int i = count - 1; i >= 0; --i) {
        entity.set_x(i, line.getX(i));
        entity.set_y(i, line.getY(i));
        if (z) entity.set_z(i, static_cast<float>(line.getZ(i)));
      }
      // The type alone does not tell a ring from a line string, so the class is asked. A line
      // string whose ends meet stays open.
      entity.closed = dynamic_cast<const OGRLinearRing*>(&geometry) ? 1 : 0;
      break;
    }
  }
}

// Gives one label per feature, however many parts it has, at the middle of its bounding box: x
// from 10 to 30 puts it at 20. That point may lie outside the shape.
void OgrReader::fill_label(Entity& entity) {
  Impl& impl = *m_impl;
  impl.label_pending = false;
  const OGRGeometry* geometry = impl.linear ? impl.linear.get() : impl.feature->GetGeometryRef();
  OGREnvelope box;
  geometry->getEnvelope(&box);
  apply_attributes(entity);
  entity.set_x(0, (box.MinX + box.MaxX) / 2);
  entity.set_y(0, (box.MinY + box.MaxY) / 2);
  entity.kind = kind::Text;
  entity.text = impl.label_text;
  entity.text_size = kLabelSize;
  entity.text_units = "M";
  entity.justification = kCentreCentre;
}

// A polygon with one hole and a label takes three calls: outer ring, hole, label. The call that
// finds no further feature sets m_at_end and leaves the entity as it was.
void OgrReader::next_entity(Entity& entity) {
  if (!m_impl->dataset) raise_error(err::FileNameNotEntered, kSource, ErrorLocation{m_filename});
  while (!m_at_end) {
    if (m_impl->part < m_impl->parts.size()) {
      fill_part(entity);
      return;
    }
    if (m_impl->label_pending) {
      fill_label(entity);
      return;
    }
    // True means at least one part is waiting, so the next turn of the loop returns an entity.
    if (!next_feature()) m_at_end = true;
  }
}

}  // namespace quillon
