#pragma once
// A command line that cannot be carried out as given: the program stops with exit code 2.
#include <stdexcept>
#include <string>

namespace quillon::cli {

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// The exit codes of quillon-cli.
namespace exit_code {
inline constexpr int Done = 0;
inline constexpr int ConversionError = 1;
inline constexpr int Usage = 2;
inline constexpr int Cancelled = 130;
}  // namespace exit_code

}  // namespace quillon::cli
