// Event processing as the run asks for it after every entity and every scanned line: posted
// events arrive at every call, and timers and window-system input are still dispatched while a run
// keeps calling.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include "TestServices.h"
#include "UiTest.h"

namespace quillon::test {

namespace {
class Receiver : public QObject {
 public:
  int received = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++received;
    return true;
  }
};
}  // namespace

class EventProcessingTest : public QObject {
  Q_OBJECT

 private slots:
  void postedEventsArriveAtEveryCall() {
    TestServices services;
    services.process_events();  // the window system was asked just now: the calls below may not ask again
    Receiver receiver;
    for (int i = 0; i < 50; ++i) {
      QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
      services.process_events();
      QCOMPARE(receiver.received, i + 1);
    }
  }

  void timersFireWhileARunKeepsCalling() {
    TestServices services;
    bool fired = false;
    QTimer::singleShot(0, this, [&] { fired = true; });
    QElapsedTimer waited;
    waited.start();
    while (!fired && waited.elapsed() < 5000) services.process_events();
    QVERIFY(fired);
  }
};

QUILLON_UI_TEST(EventProcessingTest)

}  // namespace quillon::test

#include "test_event_processing.moc"
