// ProgressDialog as the run uses it: starting texts, Cancel, the close box, the end state.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "TestServices.h"
#include "UiTest.h"
#include "ui/ProgressDialog.h"

namespace quillon::test {

namespace {
// Counts the hide events of the window it watches.
class HideCounter : public QObject {
 public:
  // The count is kept by reference, so the int must outlive the filter; the test reads its own
  // local variable directly.
  explicit HideCounter(int& hides) : m_hides(hides) {}
  // Returning false hands the event on to the window, so counting changes nothing in how it hides.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++m_hides;
    return false;
  }

 private:
  int& m_hides;
};
}  // namespace

// Qt Test runs the private slots; one whose name ends in _data supplies the rows for the slot with
// the same name. init and cleanup run around each row, so message counts and queued answers belong
// to one row alone.
class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_services = std::make_unique<TestServices>(); }
  void cleanup() { m_services.reset(); }

  // The minimum texts start as huge positive numbers and the maximum texts as huge negative ones,
  // so the extents stand inverted until real figures come. The Y texts have one more digit than
  // the X texts, so a swapped pair would show.
  void startState() {
    ProgressDialog w(*m_services, nullptr);
    QCOMPARE(w.windowTitle(), QString("Progress..."));
    QCOMPARE(w.static_labels[0]->text(), QString("Progress"));
    QVERIFY(w.static_labels[0]->font().bold());
    const QStringList captions{"Minimum X :", "Maximum X :", "Minimum Y :", "Maximum Y :"};
    // Label 0 is the heading, so the captions begin at index 1: i = 2 reads static_labels[3],
    // which must say Minimum Y.
    for (int i = 0; i < 4; ++i) QCOMPARE(w.static_labels[static_cast<std::size_t>(i) + 1]->text(), captions[i]);
    QCOMPARE(w.min_x_label->text(), QString("99999999999"));
    QCOMPARE(w.max_x_label->text(), QString("-99999999999"));
    QCOMPARE(w.min_y_label->text(), QString("999999999999"));
    QCOMPARE(w.max_y_label->text(), QString("-999999999999"));
    QCOMPARE(w.min_x(), std::string("99999999999"));
    QCOMPARE(w.max_y(), std::string("-999999999999"));
    QCOMPARE(w.gauge->value(), 0);
    QCOMPARE(w.gauge->maximum(), 100);
    QCOMPARE(w.cancel_button->text(), QString("&Cancel"));
    QCOMPARE(w.done_button->text(), QString("Ok"));
    w.show_non_modal();
    QVERIFY(w.cancel_button->isVisible() && !w.done_button->isVisible());
    QVERIFY(!w.cancel());
  }

  void cancelQuestion_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Cancel, No") << "button" << false;
    QTest::newRow("Cancel, Yes") << "button" << true;
    QTest::newRow("Esc, Yes") << "escape" << true;
    QTest::newRow("close box, No") << "close" << false;
    QTest::newRow("close box, Yes") << "close" << true;
  }

  void cancelQuestion() {
    QFETCH(QString, how);
    QFETCH(bool, yes);
    ProgressDialog w(*m_services, nullptr);
    w.show_non_modal();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.set_extents("500", "-20", "1500.25", "40");
    // The question is asked inside the click, key press or close call below, so its answer must
    // already be queued.
    m_services->message_answers.push_back(yes ? MsgResult::Yes : MsgResult::No);
    if (how == "button") QTest::mouseClick(w.cancel_button, Qt::LeftButton);
    else if (how == "escape") QTest::keyClick(&w, Qt::Key_Escape);
    else w.close();

    QCOMPARE(m_services->messages.size(), std::size_t{1});
    const auto& m = m_services->messages.front();
    QCOMPARE(QString::fromStdString(m.title), QString("Cancel"));
    QCOMPARE(QString::fromStdString(m.text), QString("Are you sure you want to cancel?"));
    QVERIFY(m.icon == MsgIcon::Question && m.buttons == MsgButtons::YesNo);
    QCOMPARE(w.cancel(), yes);
    // Cancel keeps the window; the close box takes it away in either case.
    QCOMPARE(w.visible(), how != "close");
    // The run shows it again at its next entity, with the figures it had.
    w.show_non_modal();
    QVERIFY(w.visible());
    QCOMPARE(w.max_x(), std::string("1500.25"));
    // The label may be filled later by the event loop, so this waits for it, while max_x() above
    // must be right at once.
    QTRY_COMPARE(w.min_x_label->text(), QString("500"));
  }

  // A finished run names the count left out even at zero, a cancelled one drops it. One entity
  // takes the singular, and the gauge goes to 100 only for a finished run.
  void endState_data() {
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("not_written");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("gauge");
    QTest::newRow("finished") << false << 14 << 0 << "Finished: 14 entities written, 0 not written" << 100;
    QTest::newRow("finished, some left out") << false << 1 << 3 << "Finished: 1 entity written, 3 not written" << 100;
    QTest::newRow("cancelled") << true << 1 << 0 << "Cancelled: 1 entity written" << 42;
    QTest::newRow("cancelled, some left out") << true << 5 << 2 << "Cancelled: 5 entities written, 2 not written" << 42;
  }

  void endState() {
    QFETCH(bool, cancelled);
    QFETCH(int, written);
    QFETCH(int, not_written);
    QFETCH(QString, heading);
    QFETCH(int, gauge);
    ProgressDialog w(*m_services, nullptr);
    w.show_non_modal();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.move(120, 80);
    const QPoint place = w.pos();
    w.set_gauge(42.4f);
    w.set_extents("1", "2", "3", "4");
    w.end_state(RunOutcome{cancelled, written, not_written});
    QVERIFY(!w.cancel_button->isVisible() && w.done_button->isVisible());
    QCOMPARE(w.static_labels[0]->text(), heading);
    QCOMPARE(w.gauge->value(), gauge);
    QCOMPARE(w.max_y_label->text(), QString("4"));
    QVERIFY(w.ended());

    // The summary is the window as it stands: never hidden and shown again (which a window
    // manager could leave unmapped), never moved; Enter is its Ok.
    int hides = 0;
    // Counting starts here, after end_state, so it covers the step into show_modal. The counter is
    // declared after the window and destroyed before it, and Qt drops a destroyed filter by
    // itself.
    HideCounter counter(hides);
    w.installEventFilter(&counter);
    bool shown_in_place = false;
    // The handler stands in for the user while show_modal has the window up. It records the state
    // before pressing Enter, since the hide that follows would count too.
    m_services->modal_handlers.push_back([&](QDialog& shown) {
      shown_in_place = hides == 0 && shown.isVisible() && shown.pos() == place;
      QVERIFY(w.done_button->isDefault());
      QTest::keyClick(&shown, Qt::Key_Return);
    });
    w.show_modal();
    QVERIFY(shown_in_place);
    QVERIFY(!w.visible());
    QCOMPARE(m_services->modal_shown.size(), std::size_t{1});
    QVERIFY(m_services->messages.empty());  // the end asks nothing
    // end_state leaves the flag alone: even in the cancelled rows cancel() stays false, because
    // nobody answered the question here.
    QCOMPARE(w.cancel(), false);
  }

  // The heading counts; the lines under the extents say why something was left out. Both show in
  // the summary, finished or cancelled, and an empty list leaves no blank line.
  void theReasonsShowUnderTheOutcome_data() {
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("finished") << false << QStringList{"2 texts not written: no texts here", "1 arc not written: no arcs"};
    QTest::newRow("cancelled") << true << QStringList{"2 texts not written: no texts here"};
    QTest::newRow("nothing left out") << false << QStringList{};
  }

  void theReasonsShowUnderTheOutcome() {
    QFETCH(bool, cancelled);
    QFETCH(QStringList, lines);
    ProgressDialog w(*m_services, nullptr);
    w.show_non_modal();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    std::vector<std::string> given;
    for (const QString& line : lines) given.push_back(line.toStdString());
    w.set_summary(given);
    // Two lines stand for 2 + 1 = 3 entities, as their texts say; one line gives 1 * 2 = 2 and
    // none gives 0.
    const std::int64_t left_out = lines.size() == 2 ? 3 : lines.size() * 2;
    w.end_state(RunOutcome{cancelled, 4, left_out});
    bool both_shown = false;
    m_services->modal_handlers.push_back([&](QDialog&) {
      // The labels can be judged only while the window is up, so the result is kept for after
      // show_modal. With no lines the summary label must be hidden, not merely empty.
      both_shown = w.static_labels[0]->isVisible() && w.summary_label->isVisible() == !lines.isEmpty();
      QTest::mouseClick(w.done_button, Qt::LeftButton);
    });
    w.show_modal();
    QVERIFY(both_shown);
    QCOMPARE(w.summary_label->text(), lines.join('\n'));
    const QString counts = left_out ? QString("4 entities written, %1 not written").arg(left_out)
                                    : cancelled ? QString("4 entities written") : QString("4 entities written, 0 not written");
    QCOMPARE(w.static_labels[0]->text(), (cancelled ? "Cancelled: " : "Finished: ") + counts);
  }

  void theSummaryClosesWithEscOrItsCloseBox_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("close box") << false;
  }

  // Before the end state these two gestures ask a question; after it they just close the summary,
  // so no message may be recorded.
  void theSummaryClosesWithEscOrItsCloseBox() {
    QFETCH(bool, escape);
    ProgressDialog w(*m_services, nullptr);
    w.show_non_modal();
    w.end_state(RunOutcome{});
    m_services->modal_handlers.push_back([escape](QDialog& shown) {
      if (escape) QTest::keyClick(&shown, Qt::Key_Escape);
      else shown.close();
    });
    w.show_modal();
    QVERIFY(!w.visible());
    QVERIFY(m_services->messages.empty());
  }

  // stop() sets cancel() without asking, and it also turns the closing summary off: show_modal
  // then returns with the window hidden and no modal recorded.
  void stopEndsTheRunWithoutASummary() {
    ProgressDialog w(*m_services, nullptr);
    w.show_non_modal();
    w.stop();
    QVERIFY(w.cancel());
    w.end_state(RunOutcome{true, 0});
    w.show_modal();
    QVERIFY(m_services->modal_shown.empty());
    QVERIFY(!w.visible());
    QVERIFY(m_services->messages.empty());
  }

  void figuresReachTheLabels() {
    ProgressDialog w(*m_services, nullptr);
    w.show_non_modal();
    // Updates faster than the window repaints: the texts the run reads are always the last ones
    // written, and the labels catch up.
    for (int i = 0; i < 200; ++i) w.set_extents(std::to_string(-i), "0", std::to_string(i), "1");
    // The last pass has i = 199. The stored text is read without running the event loop, so it
    // must not lag as the labels may.
    QCOMPARE(w.min_x(), std::string("-199"));
    QTRY_COMPARE(w.max_x_label->text(), QString("199"));
    // Checked without waiting, so both labels must be refreshed in the same update.
    QCOMPARE(w.min_x_label->text(), QString("-199"));
  }

 private:
  std::unique_ptr<TestServices> m_services;
};

QUILLON_UI_TEST(ProgressWindowTest)

}  // namespace quillon::test

#include "test_progress_window.moc"
