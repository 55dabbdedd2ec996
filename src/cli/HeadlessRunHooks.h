#pragma once
// The run hooks of quillon-cli: the headless progress window, layer matching from --match and
// --layer-map, the code tables, and the multiple-Shapefile steps.
#include <atomic>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/HeadlessServices.h"
#include "cli/ProgressBar.h"
#include "core/RunHooks.h"

namespace quillon::cli {

class HeadlessRunHooks : public RunHooks {
 public:
  // remember: whether layer matching may store its matches (never for info).
  HeadlessRunHooks(const CliOptions& options, HeadlessServices& services, ProgressBar& bar,
                   const std::atomic<bool>& cancel, bool match_default_none, bool remember);
  ~HeadlessRunHooks() override;

  std::unique_ptr<ProgressWindow> CreateProgressWindow() override;
  void MatchLayers(Collection& layers, Collection& codes, const std::string& heading, const std::string& app) override;

 private:
  const CliOptions& m_options;
  HeadlessServices& m_services;
  ProgressBar& m_bar;
  const std::atomic<bool>& m_cancel;
  std::vector<MatchStep> m_steps;
  bool m_remember;
};

}  // namespace quillon::cli
