// One reader and one writer on an input that fits in memory (the file stays in the page cache):
// the DXF reader over a generated map, the Landmark ASCII and DXF writers over polylines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/InputGenerator.h"
#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "util/TempFile.h"

namespace {

const quillon::FormatRegistry& registry() {
  // Built at the first call and then shared, so registering the formats stays out of the timed
  // loops.
  static const quillon::FormatRegistry formats = [] {
    quillon::FormatRegistry r;
    quillon::register_all_formats(r);
    return r;
  }();
  return formats;
}

// A folder in the temporary folder, removed at the end of the program.
class ScratchFolder {
 public:
  // The process number keeps two runs at the same time out of each other's files.
  ScratchFolder() : m_path(quillon::temp_folder() + "quillon-microbench-" + std::to_string(::getpid())) {
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

ScratchFolder& scratch() {
  // Created at first use, so a run that skips these benchmarks makes no folder.
  static ScratchFolder folder;
  return folder;
}

void BM_ReadDxf(benchmark::State& state) {
  const quillon::FormatInfo* format = registry().by_short_name("dxf");
  if (!format || !format->make_reader) {
    state.SkipWithError("no DXF reader registered");
    return;
  }
  // Static because the library may call this function several times while it settles the iteration
  // count; the map is generated once, outside the timing.
  static const std::uint64_t bytes = quillon::bench::InputGenerator(scratch().path(), 8'000'000).write_dxf();
  const std::string path = scratch().path() + "/map.dxf";
  quillon::Services services;
  quillon::Entity entity;
  for (auto _ : state) {
    auto reader = format->make_reader(services);
    reader->set_filename(path);
    std::int64_t vertices = 0;
    do {
      reader->next_entity(entity);
      // The sum gives the loop a result that depends on every entity read; DoNotOptimize below
      // keeps it alive.
      vertices += entity.last_vertex() + 1;
      entity.clear();
    } while (!reader->at_end());
    benchmark::DoNotOptimize(vertices);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// 2,000 polylines of 100 vertices each, through the writer named.
void bench_writer(benchmark::State& state, const char* short_name, const char* extension) {
  const quillon::FormatInfo* format = registry().by_short_name(short_name);
  if (!format || !format->make_writer) {
    state.SkipWithError("no writer registered");
    return;
  }
  quillon::Entity line;
  line.kind = quillon::kind::Polyline;
  line.layer = "CONTOUR_10";
  line.code = "1231000";
  line.rgb = 255;
  // Steps in quarters of a unit are exact in binary. The last vertex is 501237.75, 5999283.
  for (int i = 0; i < 100; ++i) line.add_vertex(500000.25 + i * 12.5, 6000000.75 - i * 7.25, 0);
  const std::string path = scratch().path() + "/out" + extension;
  quillon::Services services;
  quillon::Entity entity;
  for (auto _ : state) {
    auto writer = format->make_writer(services);
    writer->set_filename(path);
    for (int n = 0; n < 2000; ++n) {
      // write() gets a fresh copy each time, so nothing it does to the entity reaches the next
      // one. The copy is part of the measured time.
      entity = line;
      writer->write(entity);
    }
    // Inside the loop, so that completing the file is timed as well.
    writer->finish();
  }
  // An item is a vertex: 200,000 per iteration.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2000 * 100);
}

void BM_WriteAscii(benchmark::State& state) { bench_writer(state, "asc", ".asc"); }
void BM_WriteDxf(benchmark::State& state) { bench_writer(state, "dxf", ".dxf"); }

}  // namespace

BENCHMARK(BM_ReadDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDxf)->Unit(benchmark::kMillisecond);
