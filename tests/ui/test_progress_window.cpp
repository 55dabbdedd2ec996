// frmProgress as the run uses it: starting texts, Cancel, the close box, the end state.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "TestServices.h"
#include "UiTest.h"
#include "ui/frmProgress.h"

namespace quillon::test {

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_services = std::make_unique<TestServices>(); }
  void cleanup() { m_services.reset(); }

  void startState() {
    frmProgress w(*m_services, nullptr);
    QCOMPARE(w.windowTitle(), QString("Progress..."));
    QCOMPARE(w.Static[0]->text(), QString("Progress"));
    QVERIFY(w.Static[0]->font().bold());
    const QStringList captions{"Minimum X :", "Maximum X :", "Minimum Y :", "Maximum Y :"};
    for (int i = 0; i < 4; ++i) QCOMPARE(w.Static[static_cast<std::size_t>(i) + 1]->text(), captions[i]);
    QCOMPARE(w.MinXLabel->text(), QString("99999999999"));
    QCOMPARE(w.MaxXLabel->text(), QString("-99999999999"));
    QCOMPARE(w.MinYLabel->text(), QString("999999999999"));
    QCOMPARE(w.MaxYLabel->text(), QString("-999999999999"));
    QCOMPARE(w.MinX(), std::string("99999999999"));
    QCOMPARE(w.MaxY(), std::string("-999999999999"));
    QCOMPARE(w.Gauge->value(), 0);
    QCOMPARE(w.Gauge->maximum(), 100);
    QCOMPARE(w.cmdCancel->text(), QString("&Cancel"));
    QCOMPARE(w.cmdDone->text(), QString("Ok"));
    w.ShowNonModal();
    QVERIFY(w.cmdCancel->isVisible() && !w.cmdDone->isVisible());
    QVERIFY(!w.Cancel());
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
    frmProgress w(*m_services, nullptr);
    w.ShowNonModal();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SetExtents("500", "-20", "1500.25", "40");
    m_services->message_answers.push_back(yes ? MsgResult::Yes : MsgResult::No);
    if (how == "button") QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    else if (how == "escape") QTest::keyClick(&w, Qt::Key_Escape);
    else w.close();

    QCOMPARE(m_services->messages.size(), std::size_t{1});
    const auto& m = m_services->messages.front();
    QCOMPARE(QString::fromStdString(m.title), QString("Cancel"));
    QCOMPARE(QString::fromStdString(m.text), QString("Are you sure you want to cancel?"));
    QVERIFY(m.icon == MsgIcon::Question && m.buttons == MsgButtons::YesNo);
    QCOMPARE(w.Cancel(), yes);
    // Cancel keeps the window; the close box takes it away in either case.
    QCOMPARE(w.Visible(), how != "close");
    // The run shows it again at its next entity, with the figures it had.
    w.ShowNonModal();
    QVERIFY(w.Visible());
    QCOMPARE(w.MaxX(), std::string("1500.25"));
    QTRY_COMPARE(w.MinXLabel->text(), QString("500"));
  }

  void endState() {
    frmProgress w(*m_services, nullptr);
    w.ShowNonModal();
    w.SetGauge(42.4f);
    w.SetExtents("1", "2", "3", "4");
    w.EndState();
    QVERIFY(!w.cmdCancel->isVisible() && w.cmdDone->isVisible());
    QCOMPARE(w.Gauge->value(), 100);
    QCOMPARE(w.MaxYLabel->text(), QString("4"));
    w.Hide();
    QVERIFY(!w.Visible());
    QVERIFY(m_services->messages.empty());  // the run's own hiding asks nothing

    // The final modal display ends with Ok; the close box there asks nothing either.
    m_services->modal_handlers.push_back([](QDialog& shown) {
      QTest::mouseClick(static_cast<frmProgress&>(shown).cmdDone, Qt::LeftButton);
    });
    m_services->modal_handlers.push_back([](QDialog& shown) { shown.close(); });
    w.ShowModal();
    QVERIFY(!w.Visible());
    w.ShowModal();
    QVERIFY(!w.Visible());
    QCOMPARE(m_services->modal_shown.size(), std::size_t{2});
    QVERIFY(m_services->messages.empty());
    QVERIFY(!w.Cancel());
  }

  void figuresReachTheLabels() {
    frmProgress w(*m_services, nullptr);
    w.ShowNonModal();
    // Updates faster than the window repaints: the texts the run reads are always the last ones
    // written, and the labels catch up.
    for (int i = 0; i < 200; ++i) w.SetExtents(std::to_string(-i), "0", std::to_string(i), "1");
    QCOMPARE(w.MinX(), std::string("-199"));
    QTRY_COMPARE(w.MaxXLabel->text(), QString("199"));
    QCOMPARE(w.MinXLabel->text(), QString("-199"));
  }

 private:
  std::unique_ptr<TestServices> m_services;
};

QUILLON_UI_TEST(ProgressWindowTest)

}  // namespace quillon::test

#include "test_progress_window.moc"
