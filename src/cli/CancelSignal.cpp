#include "cli/CancelSignal.h"

#include <csignal>
#include <unistd.h>

#include "cli/UsageError.h"

namespace quillon::cli {

namespace {

std::atomic<bool> g_cancel{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the SIGINT handler needs a lock-free flag");

extern "C" void on_interrupt(int) {
  // Only async-signal-safe calls here.
  if (g_cancel.exchange(true)) _exit(exit_code::Cancelled);
  static constexpr char kNote[] = "\nquillon-cli: cancelling after the entity in hand (Ctrl-C again to stop at once)\n";
  const ssize_t ignored = write(STDERR_FILENO, kNote, sizeof kNote - 1);
  (void)ignored;
}

}  // namespace

std::atomic<bool>& cancel_flag() { return g_cancel; }

void install_cancel_handler() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace quillon::cli
