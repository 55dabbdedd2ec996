#pragma once
// ProgressDialog: the gauge, the running extents and Cancel while a conversion runs; the summary,
// closed with Ok, at its end.
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/RunHooks.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillon {

class QtServices;

class ProgressDialog : public QDialog, public ProgressWindow {
  Q_OBJECT
 public:
  ProgressDialog(QtServices& services, QWidget* owner);

  /// True once the run has ended and the window shows its summary.
  bool ended() const { return m_ended; }
  /// Stops the run after the entity in hand, without a question and without a summary (the
  /// program is closing).
  void stop();

  std::array<QLabel*, 5> static_labels{};
  QProgressBar* gauge;
  QLabel* min_x_label;
  QLabel* max_x_label;
  QLabel* min_y_label;
  QLabel* max_y_label;
  QPushButton* cancel_button;
  QPushButton* done_button;
  QLabel* image_label;
  QLabel* summary_label;  // what the run could not write, shown at its end; hidden when nothing
  QPushButton* show_result_button;  // "Show result", in the summary when a result is offered

  // The summary gets a "Show result" button that closes it and then calls show.
  void offer_result(std::function<void()> show);

  // The run's hook.
  void set_hourglass(bool on) override;
  void show_non_modal() override;
  std::string min_x() const override { return m_extents[0]; }
  std::string min_y() const override { return m_extents[1]; }
  std::string max_x() const override { return m_extents[2]; }
  std::string max_y() const override { return m_extents[3]; }
  void set_extents(const std::string& minX, const std::string& minY, const std::string& maxX,
                  const std::string& maxY) override;
  void set_gauge(float value) override;
  bool cancel() const override { return m_cancel; }
  void end_state(const RunOutcome& outcome) override;
  void set_summary(const std::vector<std::string>& lines) override;
  bool visible() const override { return isVisible(); }
  void show_modal() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void make_widgets();
  void make_layout();
  void connect_signals();
  void cancel_clicked();
  void done_clicked();
  bool running() const { return !m_ended; }
  // Puts the figures on screen now, or leaves them for the next paint when one was recent.
  void show_figures(bool force);

  QtServices& m_services;
  bool m_cancel = false;
  bool m_ended = false;
  bool m_closing_itself = false;
  bool m_stopped = false;
  std::array<std::string, 4> m_extents{kStartMinX, kStartMinY, kStartMaxX, kStartMaxY};
  int m_gauge = 0;
  QElapsedTimer m_since_paint;
  QTimer m_late_paint;
  std::function<void()> m_show_result;
};

}  // namespace quillon
