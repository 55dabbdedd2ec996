#pragma once
// LayerScanDialog ("Scanning...") and TableScanDialog ("Loading...") as a line on the progress bar.
#include <string>

#include "cli/ProgressBar.h"
#include "core/Services.h"

namespace quillon::cli {

class HeadlessScanWindow : public ScanWindow {
 public:
  HeadlessScanWindow(ProgressBar& bar, std::string caption) : m_bar(bar), m_caption(std::move(caption)) {}
  ~HeadlessScanWindow() override { m_bar.clear(); }

  void set_maximum(double maximum) override { m_maximum = maximum; }
  void set_value(double value) override;

 private:
  ProgressBar& m_bar;
  std::string m_caption;
  double m_maximum = 100;
};

}  // namespace quillon::cli
