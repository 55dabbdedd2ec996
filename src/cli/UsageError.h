#pragma once
// What stops a command before or outside the conversion, with the exit code it ends with.
#include <stdexcept>
#include <string>

namespace quillon::cli {

// The exit codes of quillon-cli.
namespace exit_code {
inline constexpr int Done = 0;
inline constexpr int ConversionError = 1;
inline constexpr int Usage = 2;
inline constexpr int Cancelled = 130;
}  // namespace exit_code

// A command that cannot be carried out: its message, the exit code, the error number (0 for
// none) and the file it is about (empty for none), for --json.
class CommandError : public std::runtime_error {
 public:
  CommandError(const std::string& message, int exit, int number = 0, std::string file = {})
      : std::runtime_error(message), m_exit(exit), m_number(number), m_file(std::move(file)), m_description(message) {}
  // "FILE: text", whose description is the text alone.
  static CommandError about(const std::string& file, const std::string& text, int exit, int number) {
    CommandError e(file + ": " + text, exit, number, file);
    e.m_description = text;
    return e;
  }
  int exit_status() const { return m_exit; }
  int number() const { return m_number; }
  const std::string& file() const { return m_file; }
  // The message without the file it names at its start.
  const std::string& description() const { return m_description; }

 private:
  int m_exit;
  int m_number;
  std::string m_file;
  std::string m_description;
};

// A command line that cannot be carried out as given: the program stops with exit code 2.
class UsageError : public CommandError {
 public:
  explicit UsageError(const std::string& message, std::string file = {})
      : CommandError(message, exit_code::Usage, 0, std::move(file)) {}
};

}  // namespace quillon::cli
