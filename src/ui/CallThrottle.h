#pragma once
// A throttle for what a run calls on every line or entity: a redraw, a look at the window
// system's input. due() says whether the interval has passed since the last time it said so.
// It reads the clock only every kCallsPerLook calls: a scan of millions of short lines would
// otherwise spend a quarter of its time reading the clock.
#include <QElapsedTimer>
#include <QtGlobal>

namespace quillon {

class CallThrottle {
 public:
  explicit CallThrottle(qint64 interval_ns) : m_interval_ns(interval_ns) {}

  bool due() {
    if (m_clock.isValid() && ++m_calls < kCallsPerLook) return false;
    m_calls = 0;
    if (m_clock.isValid() && m_clock.nsecsElapsed() < m_interval_ns) return false;
    m_clock.start();
    return true;
  }
  // Starts the interval anew, as when the caller did its work for another reason.
  void restart() {
    m_calls = 0;
    m_clock.start();
  }

 private:
  // Calls that cost a microsecond or more (an entity) still look every few tens of microseconds.
  static constexpr int kCallsPerLook = 32;
  qint64 m_interval_ns;
  QElapsedTimer m_clock;
  int m_calls = 0;
};

}  // namespace quillon
