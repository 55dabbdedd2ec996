// One libFuzzer entry per reader: the input goes to a temporary file (a Shapefile input is split
// into its .shp, .shx and .dbf parts), the reader runs through the conversion run into a writer
// that discards, and anything but a QuillonError is a finding. With QUILLON_FUZZ_GDAL="DRIVER" (a
// GIS format) the reader opens files with that GDAL driver alone, so the fuzzer stays on its
// format instead of wandering into every driver that recognises some bytes, and GDAL keeps quiet
// and never reaches the network.
#include <cstdint>
#include <memory>
#include <string>

#ifdef QUILLON_FUZZ_GDAL
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_http.h>
#include <dlfcn.h>
#include <proj.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#endif

#include "FuzzInput.h"
#include "core/ConversionRun.h"
#include "core/FieldSelection.h"
#include "util/Error.h"
#ifdef QUILLON_FUZZ_GDAL
#include "geo/GdalModule.h"
#endif

namespace {

using namespace quillon;

class DiscardingWriter : public Writer {
 public:
  void set_filename(const std::string& path) override { m_name = path; }
  const std::string& filename() const override { return m_name; }
  WriteOutcome write(Entity&) override { return WriteOutcome::written(1); }

 private:
  std::string m_name;
};

// Keeps files as they are, answers every question with its default, and has the colour table
// beside the programs of the build.
class FuzzServices : public Services {
 public:
  bool offer_line_end_repair() const override { return false; }
  MsgResult message_box(const std::string&, const std::string&, MsgIcon, MsgButtons buttons) override {
    return buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel : MsgResult::OK;
  }
  std::string program_folder() const override { return QUILLON_FUZZ_BIN_DIR; }
#ifdef QUILLON_FUZZ_GDAL
  // The field choice follows the number of fields, so inputs reach every way of naming layers and
  // labels: the GDAL layer's name alone, the last field as the layer, the last field or the layer's
  // name as a label.
  void choose_attribute_fields(FieldSelection& selection) override {
    const int choices = static_cast<int>(selection.field_names().size());
    if (choices % 3 == 1) {
      selection.set_layer_index(choices - 1);
    } else if (choices % 3 == 2) {
      selection.advance();
      selection.set_text_index(choices % 2 == 0 ? 0 : choices - 1);
    }
  }
#endif
};

#ifdef QUILLON_FUZZ_GDAL
// A data set may name a URL (a GeoJSON "crs" link, a VRT source): every request fails at once.
CPLHTTPResult* refuse_request(const char*, CSLConstList, GDALProgressFunc, void*, CPLHTTPFetchWriteFunc, void*, void*) {
  auto* result = static_cast<CPLHTTPResult*>(CPLCalloc(1, sizeof(CPLHTTPResult)));
  result->nStatus = 1;
  result->pszErrBuf = CPLStrdup("no network while fuzzing");
  return result;
}
#endif

}  // namespace

#ifdef QUILLON_FUZZ_GDAL
namespace {

// Whether PROJ parses the text as a system: a PROJ string, PROJJSON, a URN of seven parts or a
// compound one, a URL, or AUTHORITY:CODE (several joined by "+").
bool parsed_by_proj(const char* text) {
  const std::string_view t(text);
  auto starts = [&](std::string_view prefix) {
    return t.size() >= prefix.size() && strncasecmp(t.data(), prefix.data(), prefix.size()) == 0;
  };
  if (starts("+") || starts("{") || starts("http://") || starts("https://") || starts("urn:ogc:def:crs,")) return true;
  if (starts("urn:")) return std::count(t.begin(), t.end(), ':') == 6;
  // AUTHORITY:CODE, or several joined by "+".
  bool in_code = false, seen_part = false;
  for (const char c : t) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (in_code && (c == '.' || c == '-'))) {
      seen_part = true;
    } else if (c == ':' && !in_code && seen_part) {
      in_code = true;
      seen_part = false;
    } else if (c == '+' && in_code && seen_part) {
      in_code = false;
      seen_part = false;
    } else {
      return false;
    }
  }
  return in_code && seen_part;
}

}  // namespace

// What PROJ 9.1 cannot parse as a system it looks up among every name in its database, some 70 ms
// each time, and GDAL's GeoJSON driver asks it for every geometry that names a "crs": 100 points
// naming "urn:ogc:def:crs:OGC:1.3:CRS:4" take 13 s in GDAL's own ogrinfo, whatever reads them. This
// process hands PROJ only what parsed_by_proj() lets through and refuses the rest, so that the
// fuzzer looks past that slowness of PROJ's.
extern "C" PJ* proj_create(PJ_CONTEXT* context, const char* text) {
  using Create = PJ* (*)(PJ_CONTEXT*, const char*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "proj_create"));
  if (text && !parsed_by_proj(text)) return nullptr;
  return real(context, text);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Messages outside our error traps would fill the log with GDAL's complaints of broken input.
  CPLSetErrorHandler(CPLQuietErrorHandler);
  CPLHTTPSetFetchCallback(refuse_request, nullptr);
  // Reads of /vsicurl/ files bypass the callback: their connections go to a closed local port.
  CPLSetConfigOption("GDAL_HTTP_PROXY", "127.0.0.1:9");
  CPLSetConfigOption("GDAL_HTTP_TIMEOUT", "1");
  CPLSetConfigOption("GDAL_HTTP_MAX_RETRY", "0");
  return 0;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FormatRegistry* registry = [] {
    FormatRegistry* formats = fuzz::fuzz_registry();
#ifdef QUILLON_FUZZ_GDAL
    formats->set_reader(QUILLON_FUZZ_FORMAT, [](Services& services) -> std::unique_ptr<Reader> {
      return gdal_module().make_reader(services, QUILLON_FUZZ_GDAL);
    });
#endif
    return formats;
  }();
  const FormatInfo* format = registry->by_short_name(QUILLON_FUZZ_FORMAT);
  if (!format || !format->make_reader) return 0;

  FuzzServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  DiscardingWriter writer;
  RunInputs inputs;
  inputs.input_path = fuzz::write_input(*format, data, size);
  inputs.input_format = format;
  // The run on one thread: libFuzzer needs each input's run to be repeatable, and the sanitizer
  // keeps a record of every thread made, which millions of runs would show as memory that grows.
  // The run that reads ahead is checked against this one for every file the tests hold.
  inputs.threads = 1;
  try {
    run.run_into(inputs, writer);
  } catch (const QuillonError&) {
    // A clear error is the right answer to a broken file.
  }
  return 0;
}
