#pragma once
// What a command runs with besides its options: the output streams, the terminal, the cancel flag
// and where the settings live. main() fills it from the process; tests fill it with their own.
#include <atomic>
#include <ostream>
#include <string>

namespace quillon::cli {

struct CliContext {
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal = false;       // the progress bar's default
  const std::atomic<bool>& cancel;    // set by Ctrl-C
  std::string settings_folder;        // empty: the user's configuration folder
};

}  // namespace quillon::cli
