// The window's recording: thinned to its detail, held to its budget, replayed by layer; and the
// pipeline that draws on a thread of its own.
#include <QTest>
#include <stdexcept>

#include "RenderTest.h"
#include "render/MapRecording.h"
#include "render/PipelinedWriter.h"

namespace quillon::test {

namespace {

// Keeps what it is handed.
class KeepingWriter : public Writer {
 public:
  std::vector<Entity> entities;
  // Compared with the number of entities already kept, so -1 never matches and 0 fails the very
  // first write.
  int fail_at = -1;  // raises at this entity
  void set_filename(const std::string&) override {}
  const std::string& filename() const override { return m_name; }
  WriteOutcome write(Entity& entity) override {
    // Checked before the entity is kept: with fail_at 1500 the writer holds 1500 entities and
    // raises at the next one.
    if (static_cast<int>(entities.size()) == fail_at) throw std::runtime_error("writer failed");
    entities.push_back(entity);
    return WriteOutcome::written(1);
  }

 private:
  std::string m_name;
};

// A line of n vertices from (0, 0) to (100, 0), evenly spaced.
Entity dense_line(int n, const std::string& layer = "L") {
  Entity e = make_entity(kind::Polyline, {}, 255, layer);
  // Multiplying by 100.0 first keeps the division in floating point and puts the last vertex
  // exactly on 100. It needs n of at least 2, as n - 1 is the divisor.
  for (int i = 0; i < n; ++i) e.add_vertex(100.0 * i / (n - 1), 0, 0);
  return e;
}

}  // namespace

class MapRecordingTest : public QObject {
  Q_OBJECT
 private slots:
  void thins_to_its_detail_and_keeps_the_ends() {
    MapRecording recording(Extents{0, 0, 100, 100}, /*detail=*/100);
    recording.record(dense_line(10001));
    QCOMPARE(recording.entities(), std::size_t{1});
    // A detail of 100 over a width of 100 is a step of one unit, while the vertices lie 0.01
    // apart: about 101 of the 10001 are enough, and 102 leaves room for the kept end.
    QVERIFY(recording.vertices() <= 102);
    KeepingWriter out;
    recording.replay(out);
    const Entity& e = out.entities.at(0);
    QCOMPARE(e.x(0), 0.0);
    QCOMPARE(e.x(e.last_vertex()), 100.0);
    QCOMPARE(e.layer, std::string("L"));
    QCOMPARE(e.rgb, 255);
  }

  void keeps_every_attribute_a_picture_needs() {
    MapRecording recording(Extents{500000, 6000000, 501000, 6001000});
    Entity text = make_entity(kind::Text, {{500500.25, 6000500.5}}, 65280, "NAMES");
    text.text = "NR-1";
    text.text_size = 60;
    text.text_angle = 17.5;
    text.justification = 0x21;
    Entity arc = make_entity(kind::Arc, {{500100, 6000100}}, 16711680, "WELLS");
    arc.radius = 25;
    arc.start_angle = 30;
    arc.end_angle = 120;
    recording.record(text);
    recording.record(arc);
    KeepingWriter out;
    recording.replay(out);
    QCOMPARE(out.entities.size(), std::size_t{2});
    const Entity& t = out.entities[0];
    QCOMPARE(t.kind, kind::Text);
    QCOMPARE(t.text, std::string("NR-1"));
    QCOMPARE(t.text_size, 60);
    QCOMPARE(t.text_angle, 17.5);
    QCOMPARE(t.justification, std::uint8_t{0x21});
    // Positions may come back slightly rounded, so they are held to 0.01; the attributes are
    // compared exactly.
    QVERIFY(std::fabs(t.x(0) - 500500.25) < 0.01 && std::fabs(t.y(0) - 6000500.5) < 0.01);
    const Entity& a = out.entities[1];
    QCOMPARE(a.kind, kind::Arc);
    QCOMPARE(a.radius, 25.0f);
    QCOMPARE(a.end_angle, 120.0f);
    QCOMPARE(a.layer, std::string("WELLS"));
  }

  void replays_only_the_layers_shown() {
    MapRecording recording(Extents{0, 0, 100, 100});
    recording.record(dense_line(3, "A"));
    recording.record(dense_line(3, "B"));
    recording.record(dense_line(3, "A"));
    QCOMPARE(recording.layers().size(), std::size_t{2});
    KeepingWriter out;
    // One flag for each layer, in the order the layers were first recorded: A is 0 and B is 1. The
    // third line returned to A, so it added no layer and is hidden with the first.
    recording.replay(out, {false, true});
    QCOMPARE(out.entities.size(), std::size_t{1});
    QCOMPARE(out.entities[0].layer, std::string("B"));
  }

  void stays_within_its_budget() {
    // Room for a few thousand vertices: the detail halves until the lines fit.
    MapRecording recording(Extents{0, 0, 100, 100}, 16384, /*budget=*/64 * 1024);
    // 100000 vertices in all, about 0.05 apart, which is wider than the first step of 100 / 16384,
    // about 0.006. Nothing can be thinned until the detail has dropped.
    for (int i = 0; i < 50; ++i) recording.record(dense_line(2000));
    QVERIFY(recording.bytes() <= 64 * 1024);
    QVERIFY(recording.tolerance() > 100.0 / 16384);
    QCOMPARE(recording.entities(), std::size_t{50});
    QCOMPARE(recording.left_out(), std::int64_t{0});
    // Entities themselves overflow it: the later ones are left out, and counted.
    MapRecording small(Extents{0, 0, 100, 100}, 16384, /*budget=*/4096);
    // A line of two vertices is nothing but its ends, so a coarser detail saves no room here and
    // whole entities have to go.
    for (int i = 0; i < 1000; ++i) small.record(dense_line(2));
    QVERIFY(small.bytes() <= 4096);
    QVERIFY(small.left_out() > 0);
    // No entity may vanish uncounted: each one is either kept or left out.
    QCOMPARE(static_cast<std::int64_t>(small.entities()) + small.left_out(), std::int64_t{1000});
  }

  void pipeline_keeps_the_order_and_brings_back_errors() {
    KeepingWriter target;
    {
      PipelinedWriter pipeline(target);
      for (int i = 0; i < 5000; ++i) {
        Entity e = make_entity(kind::Points, {{static_cast<double>(i), 0}}, i);
        pipeline.write(e);
      }
      // Waits for the drawing thread to be done, so that the target can be read from this one.
      pipeline.finish();
    }
    QCOMPARE(target.entities.size(), std::size_t{5000});
    // The colour carries the number of the entity, which shows any swap, loss or repeat.
    for (int i = 0; i < 5000; ++i) QCOMPARE(target.entities[static_cast<std::size_t>(i)].rgb, i);

    KeepingWriter failing;
    failing.fail_at = 1500;
    PipelinedWriter pipeline(failing);
    bool raised = false;
    try {
      for (int i = 0; i < 100000; ++i) {
        Entity e = make_entity(kind::Points, {{0, 0}}, i);
        pipeline.write(e);
      }
      pipeline.finish();
    } catch (const std::runtime_error& e) {
      // The error is raised on the pipeline's thread and must surface here, from a later write or
      // from finish, so the try covers both. The message shows that it is the writer's own error.
      raised = std::string(e.what()) == "writer failed";
    }
    QVERIFY(raised);
  }
};

QUILLON_RENDER_TEST(MapRecordingTest)

}  // namespace quillon::test

#include "test_map_recording.moc"
