/*
 * Drives ConversionRun with a fake reader, writer, progress window, hooks and services, and checks
 * the order of its steps, its counts and how it ends after a cancel or an error. The fakes share
 * one Script: the reader takes its entities and layers from it, and the fakes write their steps
 * into its log. A test fills the Script and sets the hooks, calls run() or run_paths(), then
 * compares the log, the entities written and the summary returned. Because the log is compared
 * line by line in places, a step added, dropped or moved in the run shows up as a failure.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ConversionRun.h"
#include "support/DeclaredFormats.h"
#include "support/TestSupport.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// What the fakes are given and what they saw, shared by reader, writer, hooks and services.
struct Script {
  std::vector<std::string> log;
  // Looked up with operator[], so a path without an entry reads as a file with no entities and no
  // layers.
  std::map<std::string, std::vector<Entity>> entities;  // by input path
  std::map<std::string, std::vector<std::string>> layers;
  int raise_at_call = 0;  // the next_entity call (counted over the run) that raises; 0: none
  bool finish_raises = false;
  int cancel_at_write = 0;  // the write call that asks a question the user cancels; 0: none
  // Goes on counting from one input file to the next and from one run to another; a test that runs
  // twice with the same Script has to set it back.
  int calls = 0;
  // Copies of what write() received, refused kinds included. An entity whose write raised is not
  // among them.
  std::vector<Entity> written;
  std::map<std::uint8_t, std::string> refused;  // kinds the writer leaves out, with its reason
  std::vector<std::string> summary;             // the lines the progress window was given at the end
  std::vector<std::array<std::string, 4>> extents;  // min_x, min_y, max_x, max_y after each rewrite
  void add(std::string line) { log.push_back(std::move(line)); }
  // Compares whole lines, not beginnings: "codes.assign " matches only an assignment made with an
  // empty code.
  int count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
  bool has(const std::string& line) const { return count(line) > 0; }
};

// Plays back the scripted entities. Creation and destruction are logged as well, so a test can see
// that the reader is gone before the writer finishes.
class FakeReader : public Reader {
 public:
  explicit FakeReader(Script& s) : m_s(s) { m_s.add("reader.create"); }
  ~FakeReader() override { m_s.add("reader.released"); }
  void set_filename(const std::string& path) override {
    m_path = path;
    // Only the file name is logged, since the temporary folder differs from one test to the next.
    m_s.add("reader.filename " + file_name_part(path));
    m_items = m_s.entities[path];
    m_next = 0;
    // One reader serves several files in the multiple-file mode; without this the layers of the
    // first file would still be listed for the second.
    m_layers.clear();
    for (const auto& l : m_s.layers[path]) m_layers.add(l);
  }
  const std::string& filename() const override { return m_path; }
  void next_entity(Entity& e) override {
    // Logged before the error can be raised, so the failing call is counted too.
    m_s.add("next");
    if (++m_s.calls == m_s.raise_at_call)
      throw QuillonError(err::InputPastEndOfFile, "Quillon", "Input past end of file", ErrorLocation{m_path, 7});
    // Past the last entity e is left as it came, so the run sees no vertices only if it hands over
    // a cleared entity.
    if (m_next >= m_items.size()) return;
    const Entity& src = m_items[m_next++];
    // The x and y lists are copied separately, each to its own last index, so an entity with two x
    // and no y arrives just like that.
    for (std::int32_t i = 0; i <= src.last_x(); ++i) e.set_x(i, src.x(i));
    for (std::int32_t i = 0; i <= src.last_y(); ++i) e.set_y(i, src.y(i));
    e.kind = src.kind;
    e.layer = src.layer;
    e.code = src.code;
    e.rgb = src.rgb;
  }
  // An empty file is at 100 from the start, which also avoids dividing by zero. With two entities
  // the gauge shows 50 after the first and 100 after the second.
  double progress() const override { return m_items.empty() ? 100 : 100.0 * m_next / m_items.size(); }
  bool at_end() const override { return m_next >= m_items.size(); }
  void set_layered(bool layered) override { m_s.add(std::string("reader.layered ") + (layered ? "on" : "off")); }

 private:
  Script& m_s;
  std::string m_path;
  std::vector<Entity> m_items;
  std::size_t m_next = 0;
};

// Takes entities in place of a real output format and logs how it is ended: by finish() when the
// output is to be kept, by discard() when it is not.
class FakeWriter : public Writer {
 public:
  explicit FakeWriter(Script& s) : m_s(s) { m_s.add("writer.create"); }
  ~FakeWriter() override { m_s.add("writer.released"); }
  void set_filename(const std::string& path) override {
    m_path = path;
    m_s.add("writer.filename " + file_name_part(path));
    // Leaves an empty file behind, so that file_exists tells whether the run got as far as making
    // its output.
    test::write_file_bytes(path, "");
  }
  const std::string& filename() const override { return m_path; }
  // One record a vertex, unless the kind is refused.
  WriteOutcome write(Entity& e) override {
    m_s.add("write");
    // The list grows by one with each call that does not raise, so its size plus one is the number
    // of this call. With cancel_at_write = 3 two entities are kept and the third raises before it
    // is recorded.
    if (static_cast<int>(m_s.written.size()) + 1 == m_s.cancel_at_write) throw RunCancelled();
    m_s.written.push_back(e);
    const auto refused = m_s.refused.find(e.kind);
    if (refused != m_s.refused.end()) return WriteOutcome::not_written(refused->second);
    // last_vertex() is an index, so a polyline of three vertices returns 2 + 1 = 3 records.
    return WriteOutcome::written(e.last_vertex() + 1);
  }
  void finish() override {
    m_s.add("writer.finish");
    // The step is logged before the error, so a test can count the attempts even when finishing
    // fails.
    if (m_s.finish_raises) throw QuillonError(err::FileAccess, "Quillon", "disk full", ErrorLocation{m_path});
  }
  void discard() override {
    m_s.add("writer.discard");
    if (m_s.finish_raises) throw QuillonError(err::FileAccess, "Quillon", "disk full", ErrorLocation{m_path});
  }

 private:
  Script& m_s;
  std::string m_path;
};

// Records what the run shows the user and can press cancel by itself. It keeps the label handling
// of LabelProgressWindow and only adds a record of it.
class RecordingProgress : public LabelProgressWindow {
 public:
  RecordingProgress(Script& s, int cancel_after) : m_s(s), m_cancel_after(cancel_after) {}
  void set_hourglass(bool on) override { m_s.add(std::string("progress.hourglass ") + (on ? "on" : "off")); }
  void show_non_modal() override {
    m_s.add("progress.show");
    m_visible = true;
    ++m_shows;
  }
  void set_extents(const std::string& minX, const std::string& minY, const std::string& maxX,
                  const std::string& maxY) override {
    // The base class is given the texts as well; the override adds a copy for the tests.
    LabelProgressWindow::set_extents(minX, minY, maxX, maxY);
    m_s.extents.push_back({minX, minY, maxX, maxY});
  }
  void set_gauge(float value) override { m_s.add("progress.gauge " + format_number(value)); }
  // The run shows the window once per entity, so cancel_after = 2 turns this true while the second
  // entity is in hand. With 0 it stays false for good.
  bool cancel() const override { return m_cancel_after > 0 && m_shows >= m_cancel_after; }
  void end_state(const RunOutcome& outcome) override {
    // Gives "progress.end 2" for a plain end, "progress.end 2 not 4" when four were left out and
    // "progress.end cancelled 2 not 1" after a cancel. A count of zero left out is not mentioned.
    m_s.add(std::string("progress.end ") + (outcome.cancelled ? "cancelled " : "") + std::to_string(outcome.written) +
            (outcome.not_written ? " not " + std::to_string(outcome.not_written) : ""));
  }
  void set_summary(const std::vector<std::string>& lines) override { m_s.summary = lines; }
  bool visible() const override { return m_visible; }
  void show_modal() override { m_s.add("progress.modal"); }

 private:
  Script& m_s;
  int m_cancel_after;
  int m_shows = 0;
  bool m_visible = false;
};

// Stands in for the code tables. The layer is built from the code, and the colour depends on the
// kind, so a test sees both that the entity was assigned and that its kind was known by then.
class RecordingCodes : public CodeAssignment {
 public:
  explicit RecordingCodes(Script& s) : m_s(s) {}
  void assign(Entity& e) override {
    m_s.add("codes.assign " + e.code);
    e.layer = "DESCRIPTION OF " + e.code;
    e.rgb = e.kind == kind::Text ? 77 : 66;
  }

 private:
  Script& m_s;
};

// The run's surroundings, with switches a test sets before it calls run(). It owns the code
// assignment it hands out, so it has to outlive the run.
class RecordingHooks : public RunHooks {
 public:
  explicit RecordingHooks(Script& s) : m_s(s), m_codes(s) {}
  int cancel_after = 0;  // the progress window cancels once this many entities were shown
  bool with_progress = true;
  bool with_code_tables = false;
  std::vector<std::string> codes_to_give;
  std::vector<std::string> more_files;  // the multiple-file mode's files 2..n
  std::vector<std::string> matched_layers;
  bool cancel_matching = false;  // the layer dialog is cancelled

  void main_window_busy() override { m_s.add("busy"); }
  void main_window_idle() override { m_s.add("idle"); }
  void set_input_path(const std::string& path) override { m_s.add("input " + file_name_part(path)); }
  std::unique_ptr<ProgressWindow> create_progress_window() override {
    // Nothing is logged in this case, so "progress.create" in the log means a window really
    // exists.
    if (!with_progress) return nullptr;
    m_s.add("progress.create");
    return std::make_unique<RecordingProgress>(m_s, cancel_after);
  }
  void match_layers(Collection& layers, Collection& codes, const std::string& heading, const std::string& app) override {
    m_s.add("match " + heading + "|" + app);
    // Raised before the layers are copied or a code is added, as if the user closed the dialog
    // without an answer.
    if (cancel_matching) throw RunCancelled();
    matched_layers = layers.items();
    // The codes reach the run only through this collection, so a run that does not ask for
    // matching has none in its summary.
    for (const auto& c : codes_to_give) codes.add(c);
  }
  // A null pointer tells the run that no code tables are attached and that codes are to be left
  // without a layer.
  CodeAssignment* CodeTables() override { return with_code_tables ? &m_codes : nullptr; }
  void multiple_prepare(Reader&) override { m_s.add("multi.prepare"); }
  void multiple_start_file(Reader&) override { m_s.add("multi.start"); }
  bool multiple_advance(Reader& reader, int file_index, std::string& input_path) override {
    m_s.add("multi.advance " + std::to_string(file_index));
    // file_index counts from 1 and the first file is the run's own input, so index 2 is
    // more_files[0]. With two more files the calls for 2 and 3 give a file, and the call for 4
    // returns false and ends the input.
    if (file_index - 2 >= static_cast<int>(more_files.size())) return false;
    input_path = more_files[static_cast<std::size_t>(file_index - 2)];
    // Leaves a "reader.layered off" line after the advance, which the test of several files
    // expects before the next file is opened.
    reader.set_layered(false);
    return true;
  }
  void close_field_dialog() override { m_s.add("field.close"); }

 private:
  Script& m_s;
  RecordingCodes m_codes;
};

// Adds the beeps and event calls to the common log, so their place among the other steps can be
// checked; the base class goes on counting them.
class LoggingServices : public test::ScriptedServices {
 public:
  explicit LoggingServices(Script& s) : m_s(s) {}
  void beep() override {
    ScriptedServices::beep();
    m_s.add("beep");
  }
  void process_events() override {
    ScriptedServices::process_events();
    m_s.add("events");
  }

 private:
  Script& m_s;
};

// Builds an entity from x and y pairs, with every z at 0. By default it has both a layer and a
// code, so the code tables are not asked; pass an empty layer to have them asked. An empty list of
// pairs gives an entity without vertices.
Entity shape(std::uint8_t type, std::vector<std::pair<double, double>> xy, std::string layer = "ROADS",
              std::string code = "0900000") {
  Entity e;
  e.kind = type;
  for (auto [x, y] : xy) e.add_vertex(x, y, 0);
  e.layer = std::move(layer);
  e.code = std::move(code);
  return e;
}

// These texts are the keys for by_list_text and must match the declared formats to the letter. The
// part before the bracket comes back in the matching dialog's heading: "AutoCAD DXF File Layer".
constexpr const char* kDxf = "AutoCAD DXF File (*.dxf)";
constexpr const char* kAsc = "Landmark ASCII File (*.asc)";
constexpr const char* kMultiple = "Multiple Shapefile Input (*.shp)";
constexpr const char* kGrd = "T/R Digitizer Format (*.grd)";
constexpr const char* kCdf = "Geographix CDF File (*.cdf)";
constexpr int kOneThread = 1;

// Common ground for the tests below: a temporary folder with an input file, the fakes, and a
// registry in which some formats have fake readers and writers. GoogleTest builds a new fixture
// for every test, so the Script starts empty each time.
class ConversionRunTest : public ::testing::Test {
 protected:
  ConversionRunTest() : m_services(m_script), m_hooks(m_script) {
    // FakeReader never looks at the contents; the tests compare them later to see that the input
    // was not overwritten.
    m_in = m_dir.write("in.dxf", "in");
    m_out = m_dir.file("out.cdf");
    auto reader = [this](Services&) { return std::make_unique<FakeReader>(m_script); };
    auto writer = [this](Services&) { return std::make_unique<FakeWriter>(m_script); };
    // The fakes stand in for the real readers and writers of these formats.
    m_registry.set_reader("dxf", reader);
    // Only "dxf" and "multishp" are given a reader here, and only the four formats below a writer.
    // The tests for missing formats need others to stay without, so take care when adding to these
    // lists.
    m_registry.set_reader("multishp", reader);
    for (const char* format : {"asc", "cdf", "dxf", "grd"}) m_registry.set_writer(format, writer);
  }

  // CDF writes codes: its runs offer the layers for matching. Every run here reads on the run's
  // thread, so the log holds each step where it happens, reads included (test_pipelined_run
  // holds the runs that read on a thread of their own).
  RunSummary run(const std::string& in_format = kDxf, const std::string& out_format = kCdf) {
    return run_paths(m_in, m_out, in_format, out_format);
  }
  RunSummary run_paths(const std::string& in, const std::string& out, const std::string& in_format = kDxf,
                       const std::string& out_format = kCdf) {
    // A new run for each call. If it raises, its summary goes with it, so a test that wants
    // last_summary() after an error has to build the run itself.
    ConversionRun run(m_services, m_hooks);
    return run.run(RunInputs{in, out, m_registry.by_list_text(in_format), m_registry.by_list_text(out_format), {}, {},
                             kOneThread});
  }

  test::TempDir m_dir;
  // Declared before the services and hooks because members are built in this order and both hold a
  // reference to it.
  Script m_script;
  FormatRegistry m_registry = test::declared_formats();
  LoggingServices m_services;
  RecordingHooks m_hooks;
  std::string m_in, m_out;
};

// The complete log of a plain run. The reader is released before the writer finishes, and the
// output is finished and released before the closing summary is shown, so the user never reads a
// summary of a file still being written.
TEST_F(ConversionRunTest, TheStepsInOrder) {
  m_script.layers[m_in] = {"ROADS", "WELLS"};
  m_script.entities[m_in] = {shape(kind::Polyline, {{1, 2}, {3, 4}}), shape(kind::Text, {{5, 6}}, "WELLS")};
  m_hooks.codes_to_give = {"0100000", "0200000"};
  const RunSummary summary = run();

  const std::vector<std::string> expected = {
      "busy", "progress.create", "progress.hourglass on",
      "reader.create", "writer.create",
      "reader.filename in.dxf", "match AutoCAD DXF File Layer|Quillon", "writer.filename out.cdf",
      "next", "progress.show", "progress.gauge 50", "events", "write",
      "next", "progress.show", "progress.gauge 100", "events", "write",
      "beep", "beep", "beep",
      "progress.end 2", "progress.hourglass off", "field.close", "reader.released", "writer.finish",
      "writer.released", "progress.modal", "idle"};
  EXPECT_EQ(m_script.log, expected);
  EXPECT_TRUE(summary.checks_passed);
  EXPECT_FALSE(summary.cancelled);
  EXPECT_EQ(summary.calls, 2);
  // Two vertices of the polyline and one of the text.
  EXPECT_EQ(summary.vertices, 3);
  EXPECT_EQ(summary.written[kind::Polyline], 1);
  EXPECT_EQ(summary.written[kind::Text], 1);
  EXPECT_EQ(summary.layers, (std::vector<std::string>{"ROADS", "WELLS"}));
  EXPECT_EQ(summary.codes, (std::vector<std::string>{"0100000", "0200000"}));
  EXPECT_EQ(m_hooks.matched_layers, summary.layers);
}

struct PathCheckCase {
  const char* what;
  std::string in, out;  // relative to the test folder; "" stays empty
  const char* message;
  friend void PrintTo(const PathCheckCase& c, std::ostream* os) { *os << c.what; }
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in Test a second time.
class PathChecks : public ConversionRunTest, public ::testing::WithParamInterface<PathCheckCase> {};

TEST_P(PathChecks, RefusedWithTheirMessageAndNoOutput) {
  const PathCheckCase& c = GetParam();
  // "sub" has to exist for "sub/../in.dxf" to lead back to the input, and the link below gives the
  // input a second name.
  fs::create_directory(m_dir.file("sub"));
  fs::create_directory(m_dir.file("folder.dxf"));
  fs::create_symlink(m_in, m_dir.file("link.asc"));
  // An empty name is passed on unchanged, so that the run meets a missing name and not the path of
  // the folder.
  const std::string in = c.in.empty() ? "" : m_dir.file(c.in);
  const std::string out = c.out.empty() ? "" : m_dir.file(c.out);
  const auto before = fs::directory_iterator(m_dir.path());
  // Counted after the folders and the link are made. Counting uses up the directory iterator,
  // which is why the second count below starts with a new one.
  const std::size_t entries = static_cast<std::size_t>(std::distance(fs::begin(before), fs::end(before)));

  const RunSummary summary = run_paths(in, out);
  // Exactly one message: with both names empty only the one about the input appears, so the checks
  // stop at the first that fails. ASSERT guards the access to messages[0].
  ASSERT_EQ(m_services.messages.size(), 1u) << c.what;
  EXPECT_EQ(m_services.messages[0].title, "Error");
  EXPECT_EQ(m_services.messages[0].text, c.message) << c.what;
  EXPECT_EQ(m_services.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(m_services.messages[0].buttons, MsgButtons::OK);
  EXPECT_FALSE(summary.checks_passed);
  // No reader, no writer, no output, no beeps, the progress window never shown, the window idle again.
  EXPECT_FALSE(m_script.has("reader.create")) << c.what;
  EXPECT_FALSE(m_script.has("writer.create")) << c.what;
  EXPECT_FALSE(m_script.has("progress.show"));
  EXPECT_EQ(m_services.beeps, 0);
  EXPECT_EQ(m_script.log.front(), "busy");
  EXPECT_EQ(m_script.log.back(), "idle");
  const auto after = fs::directory_iterator(m_dir.path());
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::begin(after), fs::end(after))), entries);
  // Matters most when both names lead to the input, because FakeWriter empties the file it is
  // given.
  EXPECT_EQ(test::read_file_bytes(m_in), "in");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathChecks,
    ::testing::Values(PathCheckCase{"empty input", "", "out.asc", kNoInputMessage},
                      PathCheckCase{"missing input", "missing.dxf", "out.asc", kNoInputMessage},
                      PathCheckCase{"a folder as input", "folder.dxf", "out.asc", kNoInputMessage},
                      PathCheckCase{"empty output", "in.dxf", "", kNoOutputMessage},
                      PathCheckCase{"empty input and output", "", "", kNoInputMessage},
                      PathCheckCase{"the same text", "in.dxf", "in.dxf", kSameFileMessage},
                      PathCheckCase{"another spelling of the input", "in.dxf", "sub/../in.dxf", kSameFileMessage},
                      PathCheckCase{"a link to the input", "in.dxf", "link.asc", kSameFileMessage}),
    [](const auto& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// The paths are not compared without regard to case. On a file system that tells cases apart
// IN.DXF is a second file, so the input keeps its contents even though the output is made.
TEST_F(ConversionRunTest, TheSamePathInAnotherLetterCaseIsNotCaught) {
  const RunSummary summary = run_paths(m_in, m_dir.file("IN.DXF"));
  EXPECT_TRUE(summary.checks_passed);
  EXPECT_TRUE(m_services.messages.empty());
  EXPECT_EQ(test::read_file_bytes(m_in), "in");
}

// at_end() is true from the start, yet the run calls next_entity once before it stops. That call
// is counted in calls but not in read.
TEST_F(ConversionRunTest, AnEmptyInputStillGetsOneCall) {
  const RunSummary summary = run();
  EXPECT_EQ(m_script.count("next"), 1);
  EXPECT_EQ(summary.calls, 1);
  // The one call meets the end of the file: it gave no entity, empty or not.
  EXPECT_EQ(summary.read, 0);
  EXPECT_EQ(summary.empty, 0);
  EXPECT_TRUE(m_script.written.empty());
  EXPECT_EQ(m_services.beeps, 3);
  EXPECT_TRUE(m_script.has("writer.finish"));
}

// Two of the three entities have no complete vertex: one has only x values, the other nothing at
// all. They count as read and as empty, and the writer never sees them.
TEST_F(ConversionRunTest, TheWriterGetsOnlyEntitiesWithVertices) {
  Entity x_only;
  x_only.set_x(0, 1);
  x_only.set_x(1, 2);
  m_script.entities[m_in] = {x_only, shape(kind::Polyline, {}), shape(kind::Points, {{7, 8}})};
  const RunSummary summary = run();
  ASSERT_EQ(m_script.written.size(), 1u);
  EXPECT_EQ(m_script.written[0].x(0), 7);
  EXPECT_EQ(summary.calls, 3);
  EXPECT_EQ(summary.read, 3);
  EXPECT_EQ(summary.empty, 2);
  EXPECT_EQ(summary.written[kind::Points], 1);
}

TEST_F(ConversionRunTest, WhatTheWriterLeavesOutIsCountedByKindWithItsReason) {
  m_script.refused = {{kind::Points, "no points here"}, {kind::Text, "no points here"}, {kind::Circle, "no circles"}};
  m_script.entities[m_in] = {shape(kind::Points, {{1, 1}}), shape(kind::Polyline, {{0, 0}, {1, 1}, {2, 2}}),
                             shape(kind::Points, {{2, 2}}), shape(kind::Text, {{3, 3}}), shape(kind::Circle, {{4, 4}}),
                             shape(kind::Lines, {{5, 5}, {6, 6}})};
  const RunSummary summary = run();
  EXPECT_EQ(summary.read, 6);
  EXPECT_EQ(summary.written[kind::Polyline], 1);
  EXPECT_EQ(summary.written[kind::Lines], 1);
  EXPECT_EQ(summary.written[kind::Points], 0);
  // Three records from the polyline and two from the lines; refused entities add none.
  EXPECT_EQ(summary.records, 5);
  // There is one entry per kind and reason, so the two points refused for the same reason share an
  // entry with a count of 2.
  ASSERT_EQ(summary.not_written[kind::Points].size(), 1u);
  EXPECT_EQ(summary.not_written[kind::Points][0].count, 2);
  EXPECT_EQ(summary.not_written[kind::Points][0].reason, "no points here");
  EXPECT_EQ(summary.not_written[kind::Text][0].count, 1);
  EXPECT_EQ(summary.not_written[kind::Circle][0].reason, "no circles");
  EXPECT_TRUE(summary.not_written[kind::Polyline].empty());
  // The progress window's closing lines: one per reason, the kinds it held back named.
  EXPECT_EQ(m_script.summary, (std::vector<std::string>{"2 points and 1 text not written: no points here",
                                                        "1 circle not written: no circles"}));
  // Its heading: what was written and what was not.
  EXPECT_TRUE(m_script.has("progress.end 2 not 4"));
}

TEST_F(ConversionRunTest, ACancelledRunTellsWhatItWroteAndLeftOut) {
  m_script.refused = {{kind::Text, "no texts"}};
  for (int i = 0; i < 3; ++i) m_script.entities[m_in].push_back(shape(kind::Points, {{double(i), 0}}));
  // Put in second place, so the writer gets point, text, point, point, and its fourth call is the
  // third point. Refused entities count as write calls too.
  m_script.entities[m_in].insert(m_script.entities[m_in].begin() + 1, shape(kind::Text, {{9, 9}}));
  m_script.cancel_at_write = 4;  // the third point asks a question the user cancels
  const RunSummary summary = run();
  EXPECT_TRUE(summary.cancelled);
  EXPECT_TRUE(m_script.has("progress.end cancelled 2 not 1"));
  EXPECT_EQ(m_script.summary, std::vector<std::string>{"1 text not written: no texts"});
  // One vertex each from two points and the refused text: vertices are counted even when the
  // writer leaves the entity out.
  EXPECT_EQ(summary.vertices, 3);  // the entity whose question was cancelled is not counted
  EXPECT_TRUE(m_script.has("progress.modal"));
}

TEST_F(ConversionRunTest, NothingLeftOutLeavesTheSummaryEmpty) {
  m_script.entities[m_in] = {shape(kind::Points, {{1, 1}})};
  // Filled beforehand to show that the run really hands over an empty list; without this line a
  // run that never set the summary would pass as well.
  m_script.summary = {"stale"};
  run();
  EXPECT_TRUE(m_script.summary.empty());
}

TEST_F(ConversionRunTest, EachEntityArrivesCleared) {
  m_script.entities[m_in] = {shape(kind::Polyline, {{1, 2}, {3, 4}, {5, 6}}), shape(kind::Points, {{7, 8}})};
  run();
  ASSERT_EQ(m_script.written.size(), 2u);
  // FakeReader sets only index 0 for the second entity. Had the run not cleared it, the vertices 1
  // and 2 of the first would remain and last_vertex() would be 2.
  EXPECT_EQ(m_script.written[1].last_vertex(), 0);  // the first entity's vertices are gone
  EXPECT_EQ(m_script.written[1].kind, kind::Points);
}

TEST_F(ConversionRunTest, CancelStopsAfterTheEntityInHand) {
  for (int i = 0; i < 5; ++i) m_script.entities[m_in].push_back(shape(kind::Points, {{double(i), 0}}));
  // Cancel turns true when the second entity is shown. That entity is still written, and no third
  // is read.
  m_hooks.cancel_after = 2;
  const RunSummary summary = run();
  EXPECT_TRUE(summary.cancelled);
  EXPECT_EQ(m_script.count("next"), 2);
  ASSERT_EQ(m_script.written.size(), 2u);
  EXPECT_EQ(m_script.written[1].x(0), 1);
  // A cancelled run beeps like a completed one, as long as it got to the entities.
  EXPECT_EQ(m_services.beeps, 3);
  EXPECT_TRUE(m_script.has("progress.end cancelled 2"));
  EXPECT_TRUE(m_script.has("progress.modal"));
  // The output is complete when the summary shows it.
  EXPECT_LT(std::find(m_script.log.begin(), m_script.log.end(), "writer.finish"),
            std::find(m_script.log.begin(), m_script.log.end(), "progress.modal"));
  EXPECT_EQ(m_script.log.back(), "idle");
}

// The matching dialog comes after the reader has opened the input and before the writer gets its
// file name, so a cancel there must leave no file, no beep and no message, only a summary marked
// as cancelled.
TEST_F(ConversionRunTest, AQuestionCancelledBeforeTheOutputEndsTheRunWithNothingMade) {
  m_script.layers[m_in] = {"ROADS"};
  m_script.entities[m_in] = {shape(kind::Polyline, {{1, 2}, {3, 4}})};
  m_hooks.cancel_matching = true;
  const RunSummary summary = run();  // no error
  EXPECT_TRUE(summary.cancelled);
  EXPECT_FALSE(m_script.has("writer.filename out.cdf"));
  EXPECT_FALSE(m_script.has("writer.finish"));  // a writer that made nothing has nothing to finish
  EXPECT_FALSE(m_script.has("next"));
  EXPECT_FALSE(m_script.has("progress.modal"));  // the window was never shown: no summary
  EXPECT_FALSE(file_exists(m_out));
  EXPECT_EQ(m_services.beeps, 0);
  EXPECT_TRUE(m_services.messages.empty());
  EXPECT_EQ(m_script.log.back(), "idle");
}

TEST_F(ConversionRunTest, AQuestionCancelledDuringTheRunEndsItWithASummary) {
  for (int i = 0; i < 4; ++i) m_script.entities[m_in].push_back(shape(kind::Points, {{double(i), 0}}));
  m_script.cancel_at_write = 3;
  const RunSummary summary = run();
  EXPECT_TRUE(summary.cancelled);
  EXPECT_EQ(m_script.written.size(), 2u);
  // The third entity had been read before its write raised, so there is one read more than there
  // are entities written.
  EXPECT_EQ(m_script.count("next"), 3);
  EXPECT_TRUE(m_script.has("progress.end cancelled 2"));  // the third never reached the output
  // Two entities are already in the output, so it is finished and kept.
  EXPECT_TRUE(m_script.has("writer.finish"));
  EXPECT_TRUE(m_script.has("progress.modal"));
  EXPECT_EQ(m_script.log.back(), "idle");
}

TEST(ExtentLabelText, TheNumberTextCutToTenCharacters) {
  EXPECT_EQ(extent_label_text(500), "500");
  EXPECT_EQ(extent_label_text(-20), "-20");
  EXPECT_EQ(extent_label_text(1500.25), "1500.25");
  // Cut, not rounded: of 1234567.891234 the first ten characters remain. The point counts as one,
  // and so does the minus sign, so the negative value keeps a decimal less.
  EXPECT_EQ(extent_label_text(1234567.891234), "1234567.89");
  EXPECT_EQ(extent_label_text(-1234567.891234), "-1234567.8");
  // Eleven digits lose their last one, so the label reads as a tenth of the value.
  EXPECT_EQ(extent_label_text(99999999999), "9999999999");
}

// The labels are rewritten after each entity. The first gives x from 500 to 1500.25 and y from -20
// to 40; the second raises only the largest x; the third lies inside the range and changes
// nothing.
TEST_F(ConversionRunTest, TheExtentLabels) {
  m_script.entities[m_in] = {shape(kind::Polyline, {{500, 40}, {1500.25, -20}}),
                             shape(kind::Points, {{1234567.891234, 0}}), shape(kind::Points, {{1000, 10}})};
  const RunSummary summary = run();
  ASSERT_EQ(m_script.extents.size(), 3u);
  EXPECT_EQ(m_script.extents[0], (std::array<std::string, 4>{"500", "-20", "1500.25", "40"}));
  EXPECT_EQ(m_script.extents[1], (std::array<std::string, 4>{"500", "-20", "1234567.89", "40"}));
  EXPECT_EQ(m_script.extents[2], m_script.extents[1]);
  // The summary holds the texts of the labels, cut the same way, not the exact numbers.
  EXPECT_EQ(summary.min_x, "500");
  EXPECT_EQ(summary.max_x, "1234567.89");
}

// A label cut inside its exponent does not read back as the value written: the next entity takes
// the value the label shows, and writes that value's own text.
TEST_F(ConversionRunTest, ALabelCutInsideItsExponentIsReadAsItShows) {
  m_script.entities[m_in] = {shape(kind::Points, {{1.2345678e-05, 0}}), shape(kind::Points, {{5, 0}}),
                             shape(kind::Points, {{6, 0}})};
  run();
  ASSERT_EQ(m_script.extents.size(), 3u);
  // The full text is "1.2345678E-05", and ten characters end right after the E. Read back, that is
  // 1.2345678, which is below 5 and so stays the smallest x for the next entity, while the largest
  // x moves up to 5 and then to 6.
  EXPECT_EQ(m_script.extents[0][0], "1.2345678E");
  EXPECT_EQ(m_script.extents[1][0], "1.2345678");
  EXPECT_EQ(m_script.extents[1][2], "5");
  EXPECT_EQ(m_script.extents[2], (std::array<std::string, 4>{"1.2345678", "0", "6", "0"}));
}

TEST_F(ConversionRunTest, AnEntityWithoutVerticesStillCutsTheLabels) {
  const RunSummary summary = run();  // one call, no vertices
  ASSERT_EQ(m_script.extents.size(), 1u);
  // With no vertex to narrow it, the starting range shows: minimums very high and maximums very
  // low, so that a first vertex would replace all four. The minus sign takes one of the ten
  // places, which leaves nine digits.
  EXPECT_EQ(m_script.extents[0], (std::array<std::string, 4>{"9999999999", "9999999999", "-999999999", "-999999999"}));
  EXPECT_EQ(summary.min_y, "9999999999");
}

// create_progress_window returns null here, so the extents must not depend on a window being there
// to hold them.
TEST_F(ConversionRunTest, WithoutAProgressWindowTheExtentsAreStillKept) {
  m_hooks.with_progress = false;
  m_script.entities[m_in] = {shape(kind::Polyline, {{500, 40}, {1500.25, -20}})};
  const RunSummary summary = run();
  EXPECT_EQ(summary.min_x, "500");
  EXPECT_EQ(summary.max_y, "40");
  EXPECT_EQ(m_services.beeps, 3);
  EXPECT_EQ(m_script.written.size(), 1u);
}

TEST_F(ConversionRunTest, CodeAssignmentOnlyForACodeWithoutALayer) {
  m_hooks.with_code_tables = true;
  m_script.entities[m_in] = {shape(kind::Polyline, {{1, 1}, {2, 2}}, "", "0100000"),
                             shape(kind::Text, {{1, 1}}, "", "0200000"),
                             shape(kind::Polyline, {{1, 1}, {2, 2}}, "ROADS", "0300000"),
                             shape(kind::Polyline, {{1, 1}, {2, 2}}, "", "")};
  run();
  EXPECT_EQ(m_script.count("codes.assign 0100000"), 1);
  EXPECT_EQ(m_script.count("codes.assign 0200000"), 1);
  EXPECT_FALSE(m_script.has("codes.assign 0300000"));
  // Would match an assignment for the fourth entity, which has neither layer nor code.
  EXPECT_FALSE(m_script.has("codes.assign "));
  ASSERT_EQ(m_script.written.size(), 4u);
  EXPECT_EQ(m_script.written[0].layer, "DESCRIPTION OF 0100000");
  EXPECT_EQ(m_script.written[0].rgb, 66);
  EXPECT_EQ(m_script.written[1].rgb, 77);
  // The layer from the file wins: an entity that has one keeps it, even with a code and the tables
  // attached.
  EXPECT_EQ(m_script.written[2].layer, "ROADS");
  EXPECT_EQ(m_script.written[3].layer, "");
  // Assigned before the entity is written.
  const auto assign = std::find(m_script.log.begin(), m_script.log.end(), "codes.assign 0100000");
  // A distance of 1 means that the write is the very next step after the assignment.
  EXPECT_EQ(std::find(assign, m_script.log.end(), "write") - assign, 1);
}

TEST_F(ConversionRunTest, CodeAssignmentIsSkippedWhenNotAttached) {
  // The same kind of entity as the first one in the test above; only the missing tables make the
  // difference.
  m_script.entities[m_in] = {shape(kind::Polyline, {{1, 1}, {2, 2}}, "", "0100000")};
  run();
  ASSERT_EQ(m_script.written.size(), 1u);
  EXPECT_EQ(m_script.written[0].layer, "");
}

TEST_F(ConversionRunTest, NoLayersNoMatching) {
  m_script.entities[m_in] = {shape(kind::Points, {{1, 1}})};
  run();
  // rfind with position 0 can match only at the beginning of the line, so this looks for any line
  // starting with "match".
  EXPECT_FALSE(std::any_of(m_script.log.begin(), m_script.log.end(),
                           [](const std::string& l) { return l.rfind("match", 0) == 0; }));
}

struct CodesCase {
  const char* output;
  bool matched;  // the layers were offered for matching
  friend void PrintTo(const CodesCase& c, std::ostream* os) { *os << c.output; }
};

class LayerMatchingByOutput : public ConversionRunTest, public ::testing::WithParamInterface<CodesCase> {};

// Matching layers to entity codes is only for an output that keeps the codes.
TEST_P(LayerMatchingByOutput, OnlyAnOutputThatWritesCodesAsks) {
  const CodesCase& c = GetParam();
  m_script.layers[m_in] = {"ROADS", "WELLS"};
  m_script.entities[m_in] = {shape(kind::Polyline, {{1, 2}, {3, 4}})};
  m_hooks.codes_to_give = {"0100000", "0200000"};
  const RunSummary summary = run(kDxf, c.output);
  EXPECT_EQ(m_script.has("match AutoCAD DXF File Layer|Quillon"), c.matched);
  EXPECT_EQ(summary.layers, (std::vector<std::string>{"ROADS", "WELLS"}));
  // The hooks have codes ready in both cases; they must show up in the summary only if the run
  // asked for them.
  const std::vector<std::string> codes = c.matched ? std::vector<std::string>{"0100000", "0200000"} : std::vector<std::string>{};
  EXPECT_EQ(summary.codes, codes);
  // Asked or not, the input is opened before the output is made, and the run goes on.
  EXPECT_LT(std::find(m_script.log.begin(), m_script.log.end(), "reader.filename in.dxf"),
            std::find(m_script.log.begin(), m_script.log.end(), "writer.filename out.cdf"));
  EXPECT_EQ(m_script.written.size(), 1u);
  EXPECT_TRUE(m_services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(ConversionRun, LayerMatchingByOutput,
                         ::testing::Values(CodesCase{kCdf, true}, CodesCase{kAsc, false}, CodesCase{kDxf, false},
                                           CodesCase{kGrd, false}));

TEST_F(ConversionRunTest, TheGridWriterWantsNoLayers) {
  m_script.layers[m_in] = {"ROADS"};
  run(kDxf, kGrd);
  const auto layered = std::find(m_script.log.begin(), m_script.log.end(), "reader.layered off");
  // Without the line the iterator would be end(), and the distance below would say nothing of use.
  ASSERT_NE(layered, m_script.log.end());
  // The order matters because the reader gathers its layers when it is given the file name; the
  // setting has to be in place by then.
  EXPECT_LT(layered - m_script.log.begin(),
            std::find(m_script.log.begin(), m_script.log.end(), "reader.filename in.dxf") - m_script.log.begin());
}

TEST_F(ConversionRunTest, AReaderErrorPropagatesAfterTheWindowWentIdleAndTheWriterFinished) {
  m_script.entities[m_in] = {shape(kind::Points, {{1, 1}}), shape(kind::Points, {{2, 2}}),
                             shape(kind::Points, {{3, 3}})};
  // The first entity has been written when the second read fails, so there is an output worth
  // finishing.
  m_script.raise_at_call = 2;
  try {
    run();
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::InputPastEndOfFile);
    EXPECT_EQ(e.where().line, 7);
  }
  EXPECT_EQ(m_script.written.size(), 1u);
  EXPECT_EQ(m_services.beeps, 0);
  EXPECT_FALSE(m_script.has("progress.modal"));
  // The last four steps after an error: the same order as in a good run, but without the closing
  // summary, and with the main window idle before the error reaches the caller.
  const std::vector<std::string> tail(m_script.log.end() - 4, m_script.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"reader.released", "writer.finish", "writer.released", "idle"}));
}

// Here the entities went through and only the end fails. The error must not be swallowed, and
// finishing is tried once, not again during the clean-up.
TEST_F(ConversionRunTest, AFinishErrorReachesTheCaller) {
  m_script.finish_raises = true;
  m_script.entities[m_in] = {shape(kind::Points, {{1, 1}})};
  try {
    run();
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::FileAccess);
  }
  EXPECT_TRUE(m_script.has("idle"));
  EXPECT_EQ(m_script.count("writer.finish"), 1);
}

// Both the second read and the finish fail. The caller gets the read error, which came first, and
// the failure to finish must not take its place.
TEST_F(ConversionRunTest, TheFirstErrorWinsOverAFailingFinish) {
  m_script.finish_raises = true;
  m_script.entities[m_in] = {shape(kind::Points, {{1, 1}}), shape(kind::Points, {{2, 2}})};
  m_script.raise_at_call = 2;
  try {
    run();
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::InputPastEndOfFile);
  }
  EXPECT_EQ(m_script.count("writer.finish"), 1);
  EXPECT_TRUE(m_script.has("idle"));
}

// An error before any entity reached the writer leaves no output: the writer is discarded, not
// finished. After one it is finished, and the summary says what the output holds.
TEST_F(ConversionRunTest, AnErrorBeforeTheFirstEntityDiscardsTheWriter) {
  m_script.entities[m_in] = {shape(kind::Points, {{1, 1}}), shape(kind::Text, {{2, 2}}), shape(kind::Points, {{3, 3}})};
  struct Case {
    int raise_at_call;
    const char* end_step;
    std::int64_t points, texts;
  } cases[] = {{1, "writer.discard", 0, 0}, {3, "writer.finish", 1, 1}};
  for (const auto& c : cases) {
    m_script.log.clear();
    // The Script serves both runs. Left at 1 after the first, the counter would reach 3 at the
    // second read of the next run, before the text was written.
    m_script.calls = 0;
    m_script.raise_at_call = c.raise_at_call;
    // Built here and not through run(), because last_summary() must still be within reach after
    // the exception.
    ConversionRun run(m_services, m_hooks);
    EXPECT_THROW(run.run(RunInputs{m_in, m_out, m_registry.by_list_text(kDxf), m_registry.by_list_text(kAsc), {}, {},
                                   kOneThread}),
                 QuillonError);
    // Either end excludes the other, and one of them must happen.
    EXPECT_EQ(m_script.count("writer.discard") + m_script.count("writer.finish"), 1);
    EXPECT_TRUE(m_script.has(c.end_step)) << c.end_step;
    EXPECT_EQ(run.last_summary().written[kind::Points], c.points);
    EXPECT_EQ(run.last_summary().written[kind::Text], c.texts);
  }
}

struct MissingFormatCase {
  const char* what;
  const char* in_format;   // nullptr: none chosen
  const char* out_format;
  const char* description;
  friend void PrintTo(const MissingFormatCase& c, std::ostream* os) { *os << c.what; }
};

class MissingFormats : public ConversionRunTest, public ::testing::WithParamInterface<MissingFormatCase> {};

// A format that is not chosen and a format without a handler end the same way: an error naming the
// format, with an empty name if there was no choice, raised before a writer is made.
TEST_P(MissingFormats, AreTheirOwnErrorBeforeAnyOutput) {
  const MissingFormatCase& c = GetParam();
  ConversionRun conversion(m_services, m_hooks);
  const RunInputs inputs{m_in, m_out, c.in_format ? m_registry.by_list_text(c.in_format) : nullptr,
                         c.out_format ? m_registry.by_list_text(c.out_format) : nullptr, {}};
  try {
    conversion.run(inputs);
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::NoFormatHandler);
    // Guards the two error numbers against being given the same value, which the comparison above
    // could not reveal.
    EXPECT_NE(e.number(), err::FileNameNotEntered);
    EXPECT_EQ(e.description(), c.description);
  }
  EXPECT_FALSE(fs::exists(m_out));
  EXPECT_TRUE(m_script.has("idle"));
  EXPECT_EQ(m_script.count("writer.create"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ConversionRun, MissingFormats,
    ::testing::Values(
        MissingFormatCase{"input without reader", "WinPICS Map Overlay (*.mol)", kAsc,
                          "No reader for the input format \"WinPICS Map Overlay (*.mol)\""},
        MissingFormatCase{"no input chosen", nullptr, kAsc, "No reader for the input format \"\""},
        MissingFormatCase{"output without writer", kDxf, "ESRI Shapefile (*.shp)",
                          "No writer for the output format \"ESRI Shapefile (*.shp)\""},
        MissingFormatCase{"no output chosen", kDxf, nullptr, "No writer for the output format \"\""}));

// Three inputs with two points each. The x of a point is the number of its file, 1 to 3, so the
// order of the files can be read from what was written.
class MultipleFiles : public ConversionRunTest {
 protected:
  void SetUp() override {
    // The first is the input that run() passes; the hooks hand out the others one at a time.
    m_files = {m_in, m_dir.write("two.shp", ""), m_dir.write("three.shp", "")};
    for (std::size_t k = 0; k < m_files.size(); ++k) {
      m_script.layers[m_files[k]] = {"L" + std::to_string(k + 1)};
      for (int i = 0; i < 2; ++i)
        m_script.entities[m_files[k]].push_back(shape(kind::Points, {{double(k + 1), double(i)}}));
    }
    m_hooks.more_files = {m_files[1], m_files[2]};
  }
  std::vector<std::string> m_files;
};

TEST_F(MultipleFiles, EveryFileInTurnIntoOneOutput) {
  const RunSummary summary = run(kMultiple, kCdf);
  std::vector<std::string> steps;
  // Keeps the steps that tell the files apart. The write is compared as a whole word, so the
  // "writer." lines stay out.
  for (const auto& l : m_script.log)
    if (l.rfind("reader.", 0) == 0 || l.rfind("multi.", 0) == 0 || l.rfind("match", 0) == 0 ||
        l.rfind("input", 0) == 0 || l == "write")
      steps.push_back(l);
  // Every file has layers of its own, yet matching is offered once, for the first. The final
  // advance, to file 4, finds nothing and ends the input.
  const std::vector<std::string> expected = {
      "reader.create", "reader.layered off", "multi.prepare",
      "reader.filename in.dxf", "multi.start", "match Multiple Shapefile Input Layer|Quillon", "write", "write",
      "multi.advance 2", "reader.layered off", "input two.shp",
      "reader.filename two.shp", "multi.start", "write", "write",
      "multi.advance 3", "reader.layered off", "input three.shp",
      "reader.filename three.shp", "multi.start", "write", "write",
      "multi.advance 4", "reader.released"};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(summary.files, 3);
  ASSERT_EQ(m_script.written.size(), 6u);
  // Whole-number division: i of 0 and 1 gives file 1, 2 and 3 give file 2, 4 and 5 give file 3.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(m_script.written[i].x(0), static_cast<double>(i / 2 + 1));
  EXPECT_EQ(m_services.beeps, 3);
  EXPECT_EQ(m_script.count("writer.finish"), 1);
}

TEST_F(MultipleFiles, ACancelEndsTheWholeRun) {
  // The window counts over the whole run, not per file: two entities of the first file and one of
  // the second make three.
  m_hooks.cancel_after = 3;  // the first entity of the second file
  const RunSummary summary = run(kMultiple, kCdf);
  EXPECT_TRUE(summary.cancelled);
  // The entity in hand is still written, and the cancel also keeps the run from moving on to the
  // third file.
  EXPECT_EQ(m_script.written.size(), 3u);
  EXPECT_FALSE(m_script.has("multi.advance 3"));
  EXPECT_FALSE(m_script.has("reader.filename three.shp"));
  EXPECT_EQ(m_services.beeps, 3);
  EXPECT_TRUE(m_script.has("writer.finish"));
}

}  // namespace
}  // namespace quillon
