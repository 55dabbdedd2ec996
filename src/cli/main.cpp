// quillon-cli: the conversion without windows.
#include <atomic>
#include <iostream>
#include <unistd.h>

#include "cli/CancelSignal.h"
#include "cli/CommandLine.h"
#include "core/FormatRegistry.h"
#include "formats/register_all.h"

int main(int argc, char** argv) {
  quillon::FormatRegistry registry;
  // The formats are registered before the command line runs, because the commands receive the
  // registry as it is here.
  quillon::register_all_formats(registry);
  quillon::cli::install_cancel_handler();
  // The terminal test is on standard error, so redirecting standard output does not change it.
  const quillon::cli::CliContext context{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, quillon::cli::cancel_flag(), {}};
  return quillon::cli::run_command_line(argc, argv, registry, context);
}
