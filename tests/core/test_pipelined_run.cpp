// The run that reads on a thread of its own against the run that reads on the run's thread: the
// same hooks, questions and writes in the same order, the same summary and the same errors; and
// the reading thread ends with the run, whatever it was doing then.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "core/ConversionRun.h"
#include "core/EntityBatch.h"
#include "core/PipelinedReader.h"
#include "support/DeclaredFormats.h"
#include "support/RunSummaryLine.h"
#include "support/TestSupport.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {
namespace {

constexpr int kReadOnTheRunsThread = 1;
constexpr int kReadAhead = 2;

// What the run's thread did, in order. Only the run's thread may add to it: a line from any other
// thread is counted apart and left out.
struct RunLog {
  std::thread::id run_thread = std::this_thread::get_id();
  std::vector<std::string> lines;
  std::atomic<int> elsewhere{0};
  bool on_run_thread() {
    if (std::this_thread::get_id() == run_thread) return true;
    ++elsewhere;
    return false;
  }
  void add(std::string line) {
    if (on_run_thread()) lines.push_back(std::move(line));
  }
};

// The fields an entity is read on top of, as text; with_text: its text too.
std::string kept_fields(const Entity& e, bool with_text = true) {
  return e.layer + "|" + e.code + "|" + e.text_units + "|" + e.line_style + "|" + std::to_string(e.rgb) +
         (with_text ? "|" + e.text : std::string());
}

// One next_entity call of the fake reader.
struct Step {
  std::uint8_t kind = kind::Points;
  int vertices = 1;
  std::string layer = "ROADS";
  std::string code = "0100000";
  bool sets_layer = true;  // false: the layer stays what the record held
  bool reads_kept = false;  // the text tells what the record held before this read
  int events = 0;           // process_events calls while reading it
  int pause_every = 0;      // a pause of a millisecond after so many of them: a slow read
  // Runs inside next_entity before the entity is filled: a question, a warning, an error.
  std::function<void(Services&, Entity&)> during;
};

// The reader's side of a test: the steps of each input, and what the reading saw.
struct Input {
  std::map<std::string, std::vector<Step>> files;  // by path
  std::vector<std::string> starts;  // what each call found in the record, in call order
  std::atomic<int> calls{0};
};

class ScriptReader : public Reader {
 public:
  ScriptReader(Input& input, Services& services) : m_input(input), m_services(services) {}
  void set_filename(const std::string& path) override {
    m_path = path;
    m_steps = &m_input.files[path];
    m_next = 0;
    m_layers.clear();
    m_layers.add("ROADS");
  }
  const std::string& filename() const override { return m_path; }
  void next_entity(Entity& e) override {
    ++m_input.calls;
    m_input.starts.push_back(kept_fields(e));
    if (m_next >= m_steps->size()) return;
    const Step& step = (*m_steps)[m_next++];
    for (int i = 1; i <= step.events; ++i) {
      m_services.process_events();
      if (step.pause_every && i % step.pause_every == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (step.during) step.during(m_services, e);
    e.kind = step.kind;
    for (int i = 0; i < step.vertices; ++i) e.add_vertex(m_next * 10.0 + i, i * 0.5, 0);
    if (step.reads_kept) e.text = "after " + kept_fields(e, /*with_text=*/false);
    if (step.sets_layer) e.layer = step.layer;
    e.code = step.code;
  }
  double progress() const override { return m_steps->empty() ? 100 : 100.0 * m_next / m_steps->size(); }
  bool at_end() const override { return m_next >= m_steps->size(); }
  std::int32_t current_record() const override { return static_cast<std::int32_t>(m_next); }

 private:
  Input& m_input;
  Services& m_services;
  std::string m_path;
  const std::vector<Step>* m_steps = nullptr;
  std::size_t m_next = 0;
};

// Writes a line per entity into the log, filling empty text units and line types first.
class LogWriter : public Writer {
 public:
  LogWriter(RunLog& log, int fail_at = 0) : m_log(log), m_fail_at(fail_at) {}
  void set_filename(const std::string& path) override {
    m_path = path;
    m_log.add("writer.filename");
    test::write_file_bytes(path, "");
  }
  const std::string& filename() const override { return m_path; }
  void set_input_record(std::int32_t record) override { m_record = record; }
  void fill_defaults(Entity& e) const override {
    if (e.text_units.empty()) e.text_units = "M";
    if (e.line_style.empty()) e.line_style = "CONTINUOUS";
  }
  WriteOutcome write(Entity& e) override {
    fill_defaults(e);
    if (++m_writes == m_fail_at) throw QuillonError(err::FileAccess, "LogWriter", "disk full", ErrorLocation{m_path});
    std::string line = "write " + std::to_string(e.kind) + " " + kept_fields(e) + " n" +
                       std::to_string(e.last_vertex() + 1) + " rec" + std::to_string(m_record);
    for (std::int32_t i = 0; i <= e.last_vertex(); i += 997) line += " " + format_number(e.x(i));
    m_log.add(std::move(line));
    return e.kind == kind::Text ? WriteOutcome::not_written("no texts here") : WriteOutcome::written(1);
  }
  void finish() override { m_log.add("writer.finish"); }
  void discard() override { m_log.add("writer.discard"); }

 private:
  RunLog& m_log;
  int m_fail_at;
  int m_writes = 0;
  std::string m_path;
  std::int32_t m_record = 0;
};

class LogScanWindow : public ScanWindow {
 public:
  explicit LogScanWindow(RunLog& log) : m_log(log) { m_log.add("scan.open"); }
  ~LogScanWindow() override { m_log.add("scan.close"); }
  void set_maximum(double maximum) override { m_log.add("scan.maximum " + format_number(maximum)); }
  void set_value(double value) override { m_log.add("scan.value " + format_number(value)); }

 private:
  RunLog& m_log;
};

class LogServices : public test::ScriptedServices {
 public:
  explicit LogServices(RunLog& log) : m_log(log) {}
  bool cancel_shape_type = false;  // the shape-type question is cancelled

  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    if (!m_log.on_run_thread()) return MsgResult::Cancel;
    const MsgResult answer = ScriptedServices::message_box(title, text, icon, buttons);
    m_log.add("message " + title + ": " + text + " -> " + std::to_string(static_cast<int>(answer)));
    return answer;
  }
  std::optional<std::string> prompt(const std::string& title, const std::string& text, const std::string& initial) override {
    if (!m_log.on_run_thread()) return std::nullopt;
    auto answer = ScriptedServices::prompt(title, text, initial);
    m_log.add("prompt " + title + " -> " + answer.value_or("(cancelled)"));
    return answer;
  }
  void beep() override { m_log.add("beep"); }
  void process_events() override {
    if (!m_log.on_run_thread()) return;
    ++events;
    m_log.add("events");
  }
  std::unique_ptr<ScanWindow> show_scan_window(ScanKind) override {
    if (!m_log.on_run_thread()) return nullptr;
    return std::make_unique<LogScanWindow>(m_log);
  }
  int ask_shape_type() override {
    m_log.add("shape type");
    if (cancel_shape_type) throw RunCancelled();
    return shape_choice::Polyline;
  }

 private:
  RunLog& m_log;
};

class LogProgress : public LabelProgressWindow {
 public:
  LogProgress(RunLog& log, int cancel_after) : m_log(log), m_cancel_after(cancel_after) {}
  void show_non_modal() override {
    ++m_shows;
    m_log.add("show");
  }
  void set_gauge(float value) override { m_log.add("gauge " + format_number(value)); }
  bool cancel() const override { return m_cancel_after > 0 && m_shows >= m_cancel_after; }
  void end_state(const RunOutcome& outcome) override {
    m_log.add("end " + std::to_string(outcome.cancelled) + " " + std::to_string(outcome.written));
  }

 private:
  RunLog& m_log;
  int m_cancel_after;
  int m_shows = 0;
};

class LogCodes : public CodeAssignment {
 public:
  explicit LogCodes(RunLog& log) : m_log(log) {}
  void assign(Entity& e) override {
    m_log.add("assign " + e.code);
    e.layer = "DESCRIPTION OF " + e.code;
    e.rgb = 42;
  }

 private:
  RunLog& m_log;
};

class LogHooks : public RunHooks {
 public:
  explicit LogHooks(RunLog& log) : m_log(log), m_codes(log) {}
  int cancel_after = 0;
  std::vector<std::string> more_files;

  std::unique_ptr<ProgressWindow> create_progress_window() override {
    return std::make_unique<LogProgress>(m_log, cancel_after);
  }
  void match_layers(Collection& layers, Collection& codes, const std::string&, const std::string&) override {
    m_log.add("match " + std::to_string(layers.count()));
    codes.add("0700000");
  }
  CodeAssignment* CodeTables() override { return &m_codes; }
  void entity_written(const Entity& e) override { m_log.add("entity " + e.layer + " " + e.code); }
  void multiple_start_file(Reader& reader) override { m_log.add("multi.start " + file_name_part(reader.filename())); }
  bool multiple_advance(Reader&, int file_index, std::string& input_path) override {
    m_log.add("multi.advance " + std::to_string(file_index));
    if (file_index - 2 >= static_cast<int>(more_files.size())) return false;
    input_path = more_files[static_cast<std::size_t>(file_index - 2)];
    return true;
  }

 private:
  RunLog& m_log;
  LogCodes m_codes;
};


// Where two logs first part, or "" when they agree.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    const std::string x = i < a.size() ? a[i] : "(nothing)", y = i < b.size() ? b[i] : "(nothing)";
    if (x != y) return "line " + std::to_string(i) + ": \"" + x + "\" against \"" + y + "\"";
  }
  return "";
}

int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

struct Outcome {
  std::vector<std::string> log;
  std::string summary;
  std::string error;  // the error the run ended with: its type, text and place
  std::vector<std::string> starts;
  int calls = 0;
  int elsewhere = 0;
  int events = 0;
};

struct RunSetup {
  std::vector<Step> steps;
  std::vector<std::vector<Step>> more_files;  // multiple-input mode: the files after the first
  int cancel_after = 0;
  int writer_fails_at = 0;
  bool given_writer = false;  // run_into
  bool cancel_shape_type = false;
  std::deque<MsgResult> answers;
  std::deque<std::optional<std::string>> prompt_answers;
};

class PipelinedRun : public ::testing::Test {
 protected:
  Outcome run(const RunSetup& setup, int threads) {
    RunLog log;
    Input input;
    LogServices services(log);
    services.message_answers = setup.answers;
    services.prompt_answers = setup.prompt_answers;
    services.cancel_shape_type = setup.cancel_shape_type;
    LogHooks hooks(log);
    hooks.cancel_after = setup.cancel_after;

    FormatRegistry registry = test::declared_formats();
    auto reader = [&input](Services& s) { return std::make_unique<ScriptReader>(input, s); };
    registry.set_reader("dxf", reader);
    registry.set_reader("multishp", reader);
    registry.set_writer("cdf", [&](Services&) { return std::make_unique<LogWriter>(log, setup.writer_fails_at); });

    const bool multiple = !setup.more_files.empty();
    RunInputs inputs;
    inputs.input_path = m_dir.write(multiple ? "one.shp" : "in.dxf", "x");
    inputs.output_path = m_dir.file("out.cdf");
    inputs.input_format = registry.by_short_name(multiple ? "multishp" : "dxf");
    inputs.output_format = registry.by_short_name("cdf");
    inputs.threads = threads;
    input.files[inputs.input_path] = setup.steps;
    for (std::size_t i = 0; i < setup.more_files.size(); ++i) {
      const std::string path = m_dir.write("more" + std::to_string(i) + ".shp", "x");
      hooks.more_files.push_back(path);
      input.files[path] = setup.more_files[i];
    }

    Outcome outcome;
    ConversionRun conversion(services, hooks);
    LogWriter given(log, setup.writer_fails_at);
    try {
      if (setup.given_writer)
        conversion.run_into(inputs, given);
      else
        conversion.run(inputs);
    } catch (const QuillonError& e) {
      outcome.error = "QuillonError " + std::to_string(e.number()) + " " + e.source() + ": " + e.description() + " at " +
                      e.where().file + ":" + std::to_string(e.where().line);
    } catch (const std::exception& e) {
      outcome.error = std::string(typeid(e).name()) + ": " + e.what();
    }
    outcome.log = log.lines;
    outcome.summary = test::summary_line(conversion.last_summary());
    outcome.starts = input.starts;
    outcome.calls = input.calls;
    outcome.elsewhere = log.elsewhere;
    outcome.events = services.events;
    return outcome;
  }

  // Runs the setup both ways and expects the same of both; gives the run that read ahead.
  Outcome expect_the_same(const RunSetup& setup) {
    const Outcome plain = run(setup, kReadOnTheRunsThread);
    const Outcome ahead = run(setup, kReadAhead);
    EXPECT_EQ(first_difference(plain.log, ahead.log), "");
    EXPECT_EQ(plain.summary, ahead.summary);
    EXPECT_EQ(plain.error, ahead.error);
    EXPECT_EQ(plain.elsewhere, 0);
    EXPECT_EQ(ahead.elsewhere, 0) << "calls that reached the front end from the reading thread";
    // What every read began from: the fields the run left in the record.
    const std::vector<std::string> ahead_starts(ahead.starts.begin(),
                                                ahead.starts.begin() + std::min(ahead.starts.size(), plain.starts.size()));
    EXPECT_EQ(first_difference(plain.starts, ahead_starts), "");
    return ahead;
  }

  test::TempDir m_dir;
};

std::vector<Step> points(int count) {
  std::vector<Step> steps(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) steps[static_cast<std::size_t>(i)].layer = "L" + std::to_string(i % 7);
  return steps;
}

RunSetup setup_of(std::vector<Step> steps) {
  RunSetup setup;
  setup.steps = std::move(steps);
  return setup;
}

struct SameCase {
  const char* what;
  std::function<RunSetup()> make;
  friend void PrintTo(const SameCase& c, std::ostream* os) { *os << c.what; }
};

class ReadingAhead : public PipelinedRun, public ::testing::WithParamInterface<SameCase> {};

TEST_P(ReadingAhead, TheRunsThreadSeesWhatReadingItselfShowsIt) {
  const RunSetup setup = GetParam().make();
  const Outcome ahead = expect_the_same(setup);
  EXPECT_EQ(ahead.error, "");
  EXPECT_EQ(count_prefix(ahead.log, "write "), std::count_if(setup.steps.begin(), setup.steps.end(), [](const Step& s) {
              return s.vertices > 0;
            }) + [&] {
              int more = 0;
              for (const auto& file : setup.more_files) more += static_cast<int>(file.size());
              return more;
            }());
}

const SameCase kSameCases[] = {
    {"an empty file", [] { return RunSetup{}; }},
    {"small entities over several batches", [] { return setup_of(points(3 * static_cast<int>(kBatchEntities) + 5)); }},
    {"entities heavy enough to close batches by their bytes",
     [] {
       RunSetup s = setup_of(points(12));
       for (Step& step : s.steps) step.vertices = static_cast<int>(kBatchBytes / 24 / 2);
       return s;
     }},
    {"entities without vertices among them",
     [] {
       RunSetup s = setup_of(points(9000));
       for (std::size_t i = 0; i < s.steps.size(); i += 3) s.steps[i].vertices = 0;
       return s;
     }},
    {"the writer's defaults carry to the next entity",
     [] {
       RunSetup s = setup_of(points(6000));
       for (Step& step : s.steps) step.reads_kept = true;
       return s;
     }},
    {"the run's code assignment now and then, the next entity keeping its layer",
     [] {
       RunSetup s = setup_of(points(10000));
       for (std::size_t i = 0; i + 1 < s.steps.size(); i += 500) {
         s.steps[i].layer = "";
         s.steps[i].code = "0900000";
         s.steps[i + 1].sets_layer = false;
         s.steps[i + 1].reads_kept = true;
       }
       return s;
     }},
    {"the run's code assignment for every entity",
     [] {
       RunSetup s = setup_of(points(5000));
       for (std::size_t i = 0; i < s.steps.size(); ++i) {
         s.steps[i].layer = "";
         s.steps[i].sets_layer = i % 2 == 0;
         s.steps[i].reads_kept = true;
       }
       return s;
     }},
    {"questions, a prompt, a scan window and a beep on the way",
     [] {
       RunSetup s = setup_of(points(9000));
       s.answers = {MsgResult::OK, MsgResult::OK, MsgResult::Yes};
       s.prompt_answers = {std::string("typed")};
       s.steps[0].during = [](Services& services, Entity&) { services.warn("first record odd"); };
       s.steps[3].during = [](Services& services, Entity&) { services.warn("record 4 odd"); };
       s.steps[5000].during = [](Services& services, Entity& e) {
         const MsgResult answer = services.question("Quillon", "Keep going?", MsgIcon::Question, MsgButtons::YesNo,
                                                    MsgResult::Yes);
         e.text = answer == MsgResult::No ? "no" : "yes";
       };
       s.steps[5001].reads_kept = true;
       s.steps[7000].during = [](Services& services, Entity& e) { e.text = services.prompt("Name", "Which?").value_or(""); };
       s.steps[7001].reads_kept = true;
       s.steps[8000].during = [](Services& services, Entity&) {
         const std::unique_ptr<ScanWindow> window = services.show_scan_window(ScanKind::Database);
         window->set_maximum(10);
         window->set_value(5);
       };
       s.steps[8500].during = [](Services& services, Entity&) {
         services.beep();
         services.save_setting("APP", "S", "k", "v");
         if (services.get_setting("APP", "S", "k") != "v") throw std::logic_error("setting lost");
       };
       s.steps.back().during = [](Services& services, Entity&) { services.warn("last record odd"); };
       return s;
     }},
    {"the reader giving the events their turn as it reads, slowly at times",
     [] {
       RunSetup s = setup_of(points(6000));
       for (std::size_t i = 0; i < s.steps.size(); ++i) s.steps[i].events = static_cast<int>(i % 4);
       for (std::size_t at : {std::size_t{0}, std::size_t{2500}, std::size_t{5999}}) {
         s.steps[at].events = 300;
         s.steps[at].pause_every = 20;
       }
       s.steps[2501].during = [](Services& services, Entity&) { services.warn("after the slow one"); };
       return s;
     }},
    {"a writer given by the caller",
     [] {
       RunSetup s = setup_of(points(5000));
       s.given_writer = true;
       return s;
     }},
    {"several inputs in turn, each read on top of the last entity of the one before",
     [] {
       RunSetup s = setup_of(points(3000));
       s.more_files = {points(2000), points(4500)};
       for (auto* steps : {&s.steps, &s.more_files[0], &s.more_files[1]}) {
         steps->front().reads_kept = true;
         steps->back().layer = "";
         steps->back().code = "0300000";
       }
       return s;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadingAhead, ::testing::ValuesIn(kSameCases), [](const auto& info) {
  std::string name = info.param.what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// A reader's error reaches the caller as it would from the run's own reading: every entity read
// before it written, the writer finished (discarded when nothing reached it), the same error.
struct ErrorCase {
  int at_call;
  const char* end_step;
};

class ReaderErrors : public PipelinedRun, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ReaderErrors, ComeAfterTheEntitiesReadBeforeThem) {
  const ErrorCase c = GetParam();
  RunSetup setup = setup_of(points(3 * static_cast<int>(kBatchEntities)));
  setup.steps[static_cast<std::size_t>(c.at_call - 1)].during = [](Services&, Entity&) {
    throw QuillonError(err::TypeMismatch, "ScriptReader", "record 77 is no record", ErrorLocation{"in.dxf", 77});
  };
  const Outcome ahead = expect_the_same(setup);
  EXPECT_EQ(ahead.error, "QuillonError 13 ScriptReader: record 77 is no record at in.dxf:77");
  EXPECT_EQ(count_prefix(ahead.log, "write "), c.at_call - 1);
  EXPECT_EQ(count_prefix(ahead.log, c.end_step), 1);
  EXPECT_EQ(count_prefix(ahead.log, "writer.finish") + count_prefix(ahead.log, "writer.discard"), 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, ReaderErrors,
                         ::testing::Values(ErrorCase{1, "writer.discard"}, ErrorCase{2, "writer.finish"},
                                           ErrorCase{static_cast<int>(kBatchEntities) + 1, "writer.finish"},
                                           ErrorCase{3 * static_cast<int>(kBatchEntities), "writer.finish"}));

TEST_F(PipelinedRun, AnErrorOfAnotherTypeKeepsItsType) {
  RunSetup setup = setup_of(points(5000));
  setup.steps[4321].during = [](Services&, Entity&) { throw std::out_of_range("no such vertex"); };
  const Outcome ahead = expect_the_same(setup);
  EXPECT_NE(ahead.error.find("out_of_range"), std::string::npos) << ahead.error;
  EXPECT_EQ(count_prefix(ahead.log, "write "), 4321);
}

TEST_F(PipelinedRun, AWriterErrorStopsTheReading) {
  RunSetup setup = setup_of(points(20000));
  setup.writer_fails_at = 1234;
  const Outcome ahead = expect_the_same(setup);
  EXPECT_EQ(ahead.error, "QuillonError 75 LogWriter: disk full at " + m_dir.file("out.cdf") + ":0");
  EXPECT_LE(ahead.calls, 1234 + static_cast<int>(kBatchesInFlight * kBatchEntities) + 1);
}

// Cancel stops after the entity in hand; the reading thread stops too, at most the batches in
// flight ahead, whatever it was doing.
class Cancel : public PipelinedRun, public ::testing::WithParamInterface<int> {};

TEST_P(Cancel, StopsAfterTheEntityInHandAndTheReadingWithIt) {
  const int at = GetParam();
  RunSetup setup = setup_of(points(200000));
  setup.cancel_after = at;
  const Outcome ahead = expect_the_same(setup);
  EXPECT_EQ(count_prefix(ahead.log, "write "), at);
  EXPECT_NE(ahead.summary.find("1 1 files"), std::string::npos) << ahead.summary;  // checks passed, cancelled
  EXPECT_GE(ahead.calls, at);
  EXPECT_LE(ahead.calls, at + static_cast<int>(kBatchesInFlight * kBatchEntities) + 1);
}

INSTANTIATE_TEST_SUITE_P(AtEntity, Cancel, ::testing::Values(1, 10, static_cast<int>(kBatchEntities) + 3));

// The entity after the cancelled one never ends by itself: only the run's stop, reaching the
// reader where it hands the events their turn or asks a question, ends it.
TEST_F(PipelinedRun, CancelEndsAReadThatWouldNeverEnd) {
  struct Case {
    const char* what;
    std::function<void(Services&, Entity&)> during;
  } cases[] = {
      {"the events", [](Services& services, Entity&) {
         for (;;) services.process_events();
       }},
      {"a question", [](Services& services, Entity&) {
         for (;;) services.message_box("Quillon", "again?", MsgIcon::Question, MsgButtons::YesNo);
       }},
  };
  for (const Case& c : cases) {
    RunSetup setup = setup_of(points(100));
    setup.cancel_after = 10;
    setup.steps[10].during = c.during;
    const Outcome ahead = expect_the_same(setup);
    EXPECT_EQ(count_prefix(ahead.log, "write "), 10) << c.what;
    EXPECT_EQ(count_prefix(ahead.log, "message"), 0) << c.what;  // never asked: the run ended before
  }
}

TEST_F(PipelinedRun, AQuestionCancelledMidStreamEndsTheRunAsCancelled) {
  RunSetup setup = setup_of(points(9000));
  setup.cancel_shape_type = true;
  setup.steps[6000].during = [](Services& services, Entity&) { services.ask_shape_type(); };
  const Outcome ahead = expect_the_same(setup);
  EXPECT_EQ(ahead.error, "");
  EXPECT_EQ(count_prefix(ahead.log, "write "), 6000);
  EXPECT_EQ(count_prefix(ahead.log, "shape type"), 1);
  EXPECT_NE(ahead.summary.find("1 1 files"), std::string::npos) << ahead.summary;
}

// A question stands where it stands in the file: every entity read before it is written first,
// and no entity read after it is written before it.
TEST_F(PipelinedRun, AQuestionWaitsForTheEntitiesReadBeforeIt) {
  RunSetup setup = setup_of(points(3 * static_cast<int>(kBatchEntities)));
  setup.answers = {MsgResult::Yes};
  for (std::size_t at : {std::size_t{5}, kBatchEntities + 7})
    setup.steps[at].during = [](Services& services, Entity&) {
      services.message_box("Quillon", "Go on?", MsgIcon::Question, MsgButtons::YesNo);
    };
  const Outcome ahead = expect_the_same(setup);
  int writes = 0;
  std::vector<int> writes_before_question;
  for (const auto& line : ahead.log) {
    if (line.rfind("write ", 0) == 0) ++writes;
    if (line.rfind("message", 0) == 0) writes_before_question.push_back(writes);
  }
  EXPECT_EQ(writes_before_question, (std::vector<int>{5, static_cast<int>(kBatchEntities) + 7}));
}

}  // namespace
}  // namespace quillon
