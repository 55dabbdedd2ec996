#include "cli/HeadlessRunHooks.h"

#include "cli/HeadlessProgressWindow.h"
#include "cli/UsageError.h"

namespace quillon::cli {

HeadlessRunHooks::HeadlessRunHooks(const CliOptions& options, HeadlessServices& services, ProgressBar& bar,
                                   const std::atomic<bool>& cancel, bool match_default_none, bool remember)
    : m_options(options),
      m_services(services),
      m_bar(bar),
      m_cancel(cancel),
      m_steps(options.MatchSteps(match_default_none)),
      m_remember(remember && !options.no_remember) {}

HeadlessRunHooks::~HeadlessRunHooks() = default;

std::unique_ptr<ProgressWindow> HeadlessRunHooks::CreateProgressWindow() {
  return std::make_unique<HeadlessProgressWindow>(m_bar, m_cancel);
}

void HeadlessRunHooks::MatchLayers(Collection& layers, Collection& codes, const std::string& heading,
                                   const std::string& app) {
  (void)layers, (void)codes, (void)heading, (void)app;
}

}  // namespace quillon::cli
