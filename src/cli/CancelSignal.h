#pragma once
// Ctrl-C, SIGTERM and SIGHUP as the progress window's Cancel: the first asks the run to stop
// after the entity in hand; a second one ends the program at once, removing the pending files
// that have a name (those without one go with the process).
#include <atomic>

namespace quillon::cli {

// The flag the signal handler sets; a signal handler can reach nothing else.
std::atomic<bool>& cancel_flag();

// Installs the handler of SIGINT, SIGTERM and SIGHUP (once, from main).
void install_cancel_handler();

}  // namespace quillon::cli
