// The device points of a figure: merged below a pixel, cut to the clip rectangle.
#include <QTest>

#include "RenderTest.h"
#include "render/FigureBuilder.h"

namespace quillon::test {

using PointList = QList<QPointF>;

class FigureBuilderTest : public QObject {
  Q_OBJECT
 private slots:
  void runs_data() {
    QTest::addColumn<PointList>("input");
    QTest::addColumn<QList<PointList>>("runs");
    QTest::newRow("inside") << PointList{{10, 10}, {20, 10}, {20, 20}} << QList<PointList>{{{10, 10}, {20, 10}, {20, 20}}};
    // The middle points lie about 0.36 and 0.72 from the first and are dropped; the last, about
    // 1.08 away, ends the run.
    QTest::newRow("under a pixel merged, the end kept")
        << PointList{{10, 10}, {10.3, 10.2}, {10.6, 10.4}, {10.9, 10.6}} << QList<PointList>{{{10, 10}, {10.9, 10.6}}};
    // The way out is cut at x = 100 and the way back starts a second run there, so no edge is
    // drawn along the border.
    QTest::newRow("leaves and comes back")
        << PointList{{50, 50}, {150, 50}, {150, 80}, {50, 80}}
        << QList<PointList>{{{50, 50}, {100, 50}}, {{100, 80}, {50, 80}}};
    // Neither vertex is inside, yet the segment is: testing vertices alone would lose it.
    QTest::newRow("crosses from outside to outside") << PointList{{-50, 50}, {150, 50}} << QList<PointList>{{{0, 50}, {100, 50}}};
    QTest::newRow("wholly outside") << PointList{{-50, -50}, {-10, 150}} << QList<PointList>{};
    // The point that is not a number leaves no gap: its neighbours are joined, and the huge x is
    // cut at 100.
    QTest::newRow("far away, not a number skipped")
        << PointList{{50, 50}, {qQNaN(), 0}, {1e300, 50}} << QList<PointList>{{{50, 50}, {100, 50}}};
  }
  void runs() {
    QFETCH(PointList, input);
    QFETCH(QList<PointList>, runs);
    detail::FigureBuilder figure;
    figure.set_clip(QRectF(0, 0, 100, 100));
    figure.begin();
    for (const QPointF& p : input) figure.add(p);
    // Ends the figure before its runs are read.
    figure.finish();
    QCOMPARE(figure.run_count(), static_cast<int>(runs.size()));
    for (int r = 0; r < figure.run_count(); ++r) {
      PointList got;
      // The bounds are offsets into points(), one more than there are runs: run r goes from bound
      // r up to, not including, bound r + 1.
      for (int i = figure.run_bounds()[static_cast<std::size_t>(r)]; i < figure.run_bounds()[static_cast<std::size_t>(r) + 1]; ++i)
        got << figure.points()[static_cast<std::size_t>(i)];
      QCOMPARE(got.size(), runs[r].size());
      for (int i = 0; i < got.size(); ++i) {
        QVERIFY2(std::fabs(got[i].x() - runs[r][i].x()) < 1e-9 && std::fabs(got[i].y() - runs[r][i].y()) < 1e-9,
                 qPrintable(QString("run %1 point %2: %3,%4").arg(r).arg(i).arg(got[i].x()).arg(got[i].y())));
      }
    }
  }
};

QUILLON_RENDER_TEST(FigureBuilderTest)

}  // namespace quillon::test

#include "test_figure_builder.moc"
