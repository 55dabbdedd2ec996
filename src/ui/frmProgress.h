#pragma once
// frmProgress: the gauge, the running extents and Cancel while a conversion runs; the summary,
// closed with Ok, at its end.
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <string>

#include "core/RunHooks.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillon {

class QtServices;

class frmProgress : public QDialog, public ProgressWindow {
  Q_OBJECT
 public:
  frmProgress(QtServices& services, QWidget* owner);

  std::array<QLabel*, 5> Static{};
  QProgressBar* Gauge;
  QLabel* MinXLabel;
  QLabel* MaxXLabel;
  QLabel* MinYLabel;
  QLabel* MaxYLabel;
  QPushButton* cmdCancel;
  QPushButton* cmdDone;
  QLabel* Image1;

  // The run's hook.
  void SetHourglass(bool on) override;
  void ShowNonModal() override;
  std::string MinX() const override { return m_extents[0]; }
  std::string MinY() const override { return m_extents[1]; }
  std::string MaxX() const override { return m_extents[2]; }
  std::string MaxY() const override { return m_extents[3]; }
  void SetExtents(const std::string& minX, const std::string& minY, const std::string& maxX,
                  const std::string& maxY) override;
  void SetGauge(float value) override;
  bool Cancel() const override { return m_cancel; }
  void EndState() override;
  bool Visible() const override { return isVisible(); }
  void Hide() override;
  void ShowModal() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void cmdCancel_Click();
  void cmdDone_Click();
  bool running() const { return !m_ended; }
  // Puts the figures on screen now, or leaves them for the next paint when one was recent.
  void show_figures(bool force);

  QtServices& m_services;
  bool m_cancel = false;
  bool m_ended = false;
  bool m_closing_itself = false;
  std::array<std::string, 4> m_extents{kStartMinX, kStartMinY, kStartMaxX, kStartMaxY};
  int m_gauge = 0;
  QElapsedTimer m_since_paint;
  QTimer m_late_paint;
};

}  // namespace quillon
