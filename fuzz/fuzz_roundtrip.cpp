// One libFuzzer entry per writable format: the input is read, what was read is written with the
// same format's writer and read back, and a second read that fails or differs from the first in
// a field the format holds is a finding (RoundTripFields.h says which differences are not).
// QUILLON_ROUNDTRIP_STRICT=1 reports the losses still to be fixed too; QUILLON_ROUNDTRIP_OFF
// switches single rows off; QUILLON_ROUNDTRIP_REPORT=1 prints what each input kept and what the
// known losses accounted for.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "roundtrip/RoundTripCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  static FormatRegistry* registry = fuzz::fuzz_registry();
  static roundtrip::RoundTripCheck* check = [] {
    const auto out = fuzz::process_folder() / "out";
    std::filesystem::create_directories(out);
    return new roundtrip::RoundTripCheck(*registry, QUILLON_FUZZ_FORMAT, out.string(), QUILLON_FUZZ_BIN_DIR,
                                         roundtrip::Allowances::from_environment());
  }();
  const FormatInfo* format = registry->by_short_name(QUILLON_FUZZ_FORMAT);
  if (!format) return 0;

  const roundtrip::RoundTripResult result = check->run(fuzz::write_input(*format, data, size));
  const auto& differences = result.comparison.differences;
  static const bool report = [] {
    const char* value = std::getenv("QUILLON_ROUNDTRIP_REPORT");
    return value && std::string(value) == "1";
  }();
  if (report) {
    std::fprintf(stderr, "%s round trip: %s, %zu entities, %zu differences\n", QUILLON_FUZZ_FORMAT,
                 result.read ? "read" : result.read_error.c_str(), result.entities, differences.size());
    for (const auto& [id, count] : result.comparison.tolerated)
      std::fprintf(stderr, "  %s: %lld\n", id.c_str(), static_cast<long long>(count));
  }
  if (differences.empty()) return 0;
  std::fprintf(stderr, "\n%s round trip of %zu entities lost what the format holds:\n", QUILLON_FUZZ_FORMAT,
               result.entities);
  for (const std::string& d : differences) std::fprintf(stderr, "  %s\n", d.c_str());
  if (result.comparison.more > 0) std::fprintf(stderr, "  and %lld more\n", static_cast<long long>(result.comparison.more));
  std::abort();
}
