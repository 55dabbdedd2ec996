#pragma once
// The progress window of quillon-cli: the extent labels, a bar on stderr, and Ctrl-C as Cancel.
#include <atomic>

#include "cli/ProgressBar.h"
#include "core/RunHooks.h"

namespace quillon::cli {

class HeadlessProgressWindow : public LabelProgressWindow {
 public:
  // cancel: set once the user asked to stop (the SIGINT flag).
  HeadlessProgressWindow(ProgressBar& bar, const std::atomic<bool>& cancel) : m_bar(bar), m_cancel(cancel) {}

  void show_non_modal() override { m_shown = true; }
  void set_gauge(float value) override;
  bool cancel() const override { return m_cancel.load(std::memory_order_relaxed); }
  void end_state(const RunOutcome& outcome) override;

 private:
  std::string extents_text() const;

  ProgressBar& m_bar;
  const std::atomic<bool>& m_cancel;
  bool m_shown = false;  // the entity loop has begun
};

}  // namespace quillon::cli
