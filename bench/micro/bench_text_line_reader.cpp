// Line splitting: TextLineReader over a file of DXF-like short lines, with each kind of line end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "util/TempFile.h"
#include "util/TextLineReader.h"

namespace {

// About 8 MB of alternating DXF group codes and coordinates (short lines), or of Landmark ASCII
// vertex lines (longer ones).
std::string make_lines(const char* ending, bool long_lines) {
  std::string text;
  // Room for 9 MiB, while the loop stops once 8 MiB is reached, so the text grows without
  // reallocating.
  text.reserve(9 << 20);
  for (int i = 0; text.size() < (8u << 20); ++i) {
    if (long_lines) {
      // The remainders keep the digit counts fixed, six before the first point and seven before
      // the second, so each line has 22 characters before its ending.
      text += "XY," + std::to_string(500000 + i % 99991) + ".25," + std::to_string(6000000 + i % 77777) + ".5";
    } else {
      text += " 10";
      text += ending;
      text += std::to_string(500000 + i % 99991) + ".25";
    }
    text += ending;
  }
  return text;
}

void bench_read_lines(benchmark::State& state, const char* ending, bool long_lines = false) {
  quillon::ScopedTempFile file("BEN");
  const std::string text = make_lines(ending, long_lines);
  // Binary mode, so the line ends under test reach the file unchanged.
  if (std::FILE* f = std::fopen(file.path().c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    // A new reader for each iteration starts at the top of the file; opening it is part of the
    // time.
    quillon::TextLineReader reader;
    reader.open(file.path());
    std::string_view line;
    // Adding up the lengths gives the loop a result that must be computed.
    std::size_t total = 0;
    while (reader.read_line(line)) total += line.size();
    benchmark::DoNotOptimize(total);
  }
  // Counts the whole file, line ends included, so the rates of the different endings compare as
  // bytes read.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_ReadLines_CrLf(benchmark::State& state) { bench_read_lines(state, "\r\n"); }
void BM_ReadLines_Lf(benchmark::State& state) { bench_read_lines(state, "\n"); }
void BM_ReadLines_Cr(benchmark::State& state) { bench_read_lines(state, "\r"); }
void BM_ReadLines_LongCrLf(benchmark::State& state) { bench_read_lines(state, "\r\n", true); }

}  // namespace

BENCHMARK(BM_ReadLines_CrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines_Lf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines_Cr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines_LongCrLf)->Unit(benchmark::kMillisecond);
