/*
 * Turns the first stop signal into a flag that other code reads through cancel_flag(), and a later
 * one into an immediate exit.
 */
#include "cli/CancelSignal.h"

#include <csignal>
#include <unistd.h>

#include "cli/UsageError.h"
#include "util/PendingFile.h"

namespace quillon::cli {

namespace {

std::atomic<bool> g_cancel{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

template <std::size_t N>
void say(const char (&text)[N]) {
  const ssize_t ignored = write(STDERR_FILENO, text, N - 1);
  (void)ignored;
}

extern "C" void on_cancel_signal(int signal) {
  // Only async-signal-safe calls here.
  if (g_cancel.exchange(true)) {
    // _exit runs no destructors or atexit handlers, so the named pending files have to go first.
    PendingFile::remove_hidden_files_now();
    _exit(exit_code::Cancelled);
  }
  if (signal == SIGINT)
    say("\nquillon-cli: cancelling after the entity in hand (Ctrl-C again to stop at once)\n");
  else
    say("\nquillon-cli: cancelling after the entity in hand (a second signal stops at once)\n");
}

}  // namespace

std::atomic<bool>& cancel_flag() { return g_cancel; }

void install_cancel_handler() {
  struct sigaction action {};
  action.sa_handler = on_cancel_signal;
  sigemptyset(&action.sa_mask);
  // Holds back the other listed signals while the handler runs, so two calls cannot nest.
  for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
  // Interrupted system calls that can restart do so instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace quillon::cli
