// Number text: the lenient and strict readers and the general number form, on map coordinates.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "util/NumberText.h"

namespace {

std::vector<std::string> coordinate_texts() {
  std::vector<std::string> texts;
  // The fraction has no leading zero, so the texts have one or two decimals: i = 5 gives
  // "400185.5", i = 4095 gives "551515.95".
  for (int i = 0; i < 4096; ++i) texts.push_back(std::to_string(400000 + i * 37) + "." + std::to_string(i % 100));
  return texts;
}

// Coordinates as read from a file (two decimals) and as computed (arc expansion, projections).
std::vector<double> coordinates() {
  std::vector<double> values;
  // Dividing a whole number by 100.0 gives the double nearest to a two-decimal value: i = 1 is
  // 6000012.37. The largest sum, 605,065,515, still fits an int.
  for (int i = 0; i < 4096; ++i) values.push_back((600000000 + i * 1237) / 100.0);
  return values;
}
std::vector<double> computed_coordinates() {
  std::vector<double> values;
  // Five decimals plus the rounding of the arithmetic, so these values generally need more digits
  // than those of coordinates().
  for (int i = 0; i < 4096; ++i) values.push_back(6000000.0 + i * 12.34567);
  return values;
}

void BM_ParseLenient(benchmark::State& state) {
  // Prepared before the loop, so building the strings is not timed.
  const auto texts = coordinate_texts();
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(quillon::parse_lenient(t));
  // One iteration handles all 4096 texts; counting them makes the reported rate one per number.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void BM_ParseStrict(benchmark::State& state) {
  const auto texts = coordinate_texts();
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(quillon::parse_strict(t));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void BM_FormatDouble(benchmark::State& state) {
  const auto values = coordinates();
  for (auto _ : state)
    for (double v : values) benchmark::DoNotOptimize(quillon::format_number(v));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

// As the writers use it: written in place, no string made.
void BM_FormatDoubleInPlace(benchmark::State& state) {
  const auto values = coordinates();
  char buf[quillon::kNumberTextCapacity];
  for (auto _ : state)
    for (double v : values) {
      benchmark::DoNotOptimize(quillon::format_number_to(buf, v));
      // Makes the compiler assume that memory is read here, so the characters written to buf
      // cannot be optimised away.
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_FormatComputed(benchmark::State& state) {
  // The same call as in BM_FormatDouble; just the values differ, so the two results show what the
  // longer fractions cost.
  const auto values = computed_coordinates();
  for (auto _ : state)
    for (double v : values) benchmark::DoNotOptimize(quillon::format_number(v));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_FormatFloat(benchmark::State& state) {
  const auto values = coordinates();
  // Scaled to about 6000 to 6051, where a float keeps roughly three decimals. The division and the
  // conversion are timed too.
  for (auto _ : state)
    for (double v : values) benchmark::DoNotOptimize(quillon::format_number(static_cast<float>(v / 1000)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

}  // namespace

BENCHMARK(BM_ParseLenient);
BENCHMARK(BM_ParseStrict);
BENCHMARK(BM_FormatDouble);
BENCHMARK(BM_FormatDoubleInPlace);
BENCHMARK(BM_FormatComputed);
BENCHMARK(BM_FormatFloat);
