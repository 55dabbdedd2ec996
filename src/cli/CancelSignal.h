#pragma once
// Ctrl-C as the progress window's Cancel: the first SIGINT asks the run to stop after the entity
// in hand; a second one ends the program at once.
#include <atomic>

namespace quillon::cli {

// The flag the SIGINT handler sets; a signal handler can reach nothing else.
std::atomic<bool>& cancel_flag();

// Installs the SIGINT handler (once, from main).
void install_cancel_handler();

}  // namespace quillon::cli
