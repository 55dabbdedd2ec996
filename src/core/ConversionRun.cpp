#include "core/ConversionRun.h"
#include "core/RunSummaryText.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <thread>

#include "core/PipelinedReader.h"
#include "core/ReaderServices.h"
#include "core/ReprojectingWriter.h"
#include "core/VertexBox.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

std::string extent_label_text(double value) { return format_number(value).substr(0, 10); }

int run_threads(int threads) {
  if (threads > 0) return threads;
  // A machine that cannot tell its cores (0) is taken to have two.
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores == 1) return 1;
  return cores == 0 ? 2 : static_cast<int>(std::min(cores, 4u));
}

namespace {

// The four extent labels as last read or written. The labels are the only record of the extents:
// each entity widens the values read from them and writes them again. A label that still shows
// the text last seen needs no reading again, and a value that did not change gives the same text,
// so neither is made again.
class ExtentLabels {
 public:
  // Widens the labels by the box of an entity's vertices, compared bound by bound as the vertices
  // themselves would be.
  void update(ProgressWindow& progress, const VertexBox& box) {
    double min_x = read(m_labels[0], progress.min_x()), min_y = read(m_labels[1], progress.min_y());
    double max_x = read(m_labels[2], progress.max_x()), max_y = read(m_labels[3], progress.max_y());
    if (box.min_x < min_x) min_x = box.min_x;
    if (box.max_x > max_x) max_x = box.max_x;
    if (box.min_y < min_y) min_y = box.min_y;
    if (box.max_y > max_y) max_y = box.max_y;
    progress.set_extents(write(m_labels[0], min_x), write(m_labels[1], min_y), write(m_labels[2], max_x),
                        write(m_labels[3], max_y));
  }

 private:
  struct Label {
    std::string text;     // what the label showed or was given last
    double value = 0;     // text read as a number
    bool known = false;   // text and value are set
    double made_from = 0; // the value text was made from, when made_here
    bool made_here = false;
  };

  static double read(Label& label, std::string shown) {
    if (!label.known || shown != label.text) {
      label.value = parse_lenient(shown);
      label.text = std::move(shown);
      label.known = true;
      label.made_here = false;
    }
    return label.value;
  }

  static const std::string& write(Label& label, double value) {
    if (!(label.made_here && value == label.made_from)) {
      label.text = extent_label_text(value);
      label.value = parse_lenient(label.text);
      label.known = true;
      label.made_from = value;
      label.made_here = true;
    }
    return label.text;
  }

  std::array<Label, 4> m_labels;
};

std::size_t kind_slot(std::uint8_t kind) { return kind <= 6 ? kind : 7; }

// True when a file the writer would create is one the reader reads, by name or on disk.
bool writes_over_input(const Reader& reader, const Writer& writer, const RunInputs& inputs) {
  std::vector<std::string> inputs_read = reader.input_files(inputs.input_path);
  for (std::size_t i = 1; i < inputs.selected_files.size(); ++i)
    for (auto& f : reader.input_files(add_backslash(inputs.selected_files.front()) + inputs.selected_files[i]))
      inputs_read.push_back(std::move(f));
  for (const std::string& out : writer.output_files(inputs.output_path))
    for (const std::string& in : inputs_read)
      if (out == in || same_existing_file(out, in)) return true;
  return false;
}

std::string list_text_of(const FormatInfo* format) { return format ? format->list_text : std::string(); }

// One run, from the busy main window to the idle one. The steps share the progress window, the
// reader, the writer and the summary.
void count_outcome(RunSummary& summary, std::size_t slot, const WriteOutcome& outcome) {
  if (outcome.records > 0) {
    ++summary.written[slot];
    summary.records += outcome.records;
    return;
  }
  const std::string_view reason = outcome.reason.empty() ? std::string_view("the writer wrote nothing for it") : outcome.reason;
  for (NotWritten& n : summary.not_written[slot])
    if (n.reason == reason) {
      ++n.count;
      return;
    }
  summary.not_written[slot].push_back({std::string(reason), 1});
}

class OneRun {
 public:
  OneRun(Services& services, RunHooks& hooks, const RunInputs& inputs, Writer* given_writer)
      : m_services(services),
        m_reader_services(services),
        m_hooks(hooks),
        m_inputs(inputs),
        m_given_writer(given_writer),
        m_threads(run_threads(inputs.threads)),
        m_writer(given_writer) {}

  const RunSummary& summary() const { return m_summary; }

  RunSummary run() {
    start();
    if (const char* problem = check_paths()) {
      m_services.message_box("Error", problem, MsgIcon::Stop, MsgButtons::OK);
      finish(nullptr);
      return m_summary;
    }
    m_summary.checks_passed = true;
    std::exception_ptr failure;
    try {
      if (make_reader_and_writer()) {
        m_summary.cancelled = convert_files();
        report_unread_records();
        for (int i = 0; i < 3; ++i) m_services.beep();
      } else {
        m_summary.checks_passed = false;
        m_services.message_box("Error", kSameFileMessage, MsgIcon::Stop, MsgButtons::OK);
      }
    } catch (const RunCancelled&) {
      // A question answered with Cancel: the run ends without an error.
      m_summary.cancelled = true;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure && m_summary.checks_passed) m_window->set_summary(not_written_lines(m_summary));
    finish(failure);
    return m_summary;
  }

 private:
  void start() {
    m_hooks.main_window_busy();
    m_progress = m_hooks.create_progress_window();
    m_window = m_progress ? m_progress.get() : &m_no_window;
    m_window->set_hourglass(true);
  }

  // The message of the first path check that fails, nullptr when all pass.
  const char* check_paths() const {
    const std::string& in = m_inputs.input_path;
    const std::string& out = m_inputs.output_path;
    if (in.empty() || !file_exists(in)) return kNoInputMessage;
    if (m_given_writer) return nullptr;
    if (out.empty()) return kNoOutputMessage;
    // Two names for one existing file are the same file too: the writer would empty the input.
    if (in == out || same_existing_file(in, out)) return kSameFileMessage;
    return nullptr;
  }

  // False when the writer would write over a file of the input; nothing is created then.
  bool make_reader_and_writer() {
    const FormatInfo* in_format = m_inputs.input_format;
    if (!in_format || !in_format->make_reader)
      throw QuillonError(err::NoFormatHandler, "Quillon",
                         "No reader for the input format \"" + list_text_of(in_format) + "\"");
    m_reader = in_format->make_reader(m_reader_services);
    m_reader->set_scan_threads(m_threads);
    m_heading = in_format->layer_heading;
    m_multiple = in_format->multiple_input;
    // A writer given by the caller: its hooks decide whether layers are matched.
    m_asks_codes = true;
    if (m_multiple) {
      m_reader->set_layered(false);
      m_hooks.multiple_prepare(*m_reader);
    }
    if (m_given_writer) {
      m_given_systems = std::make_unique<ReprojectingWriter>(*m_given_writer, m_inputs.systems);
      m_systems = m_given_systems.get();
      m_writer = m_systems;
      return true;
    }

    const FormatInfo* out_format = m_inputs.output_format;
    if (!out_format || !out_format->make_writer)
      throw QuillonError(err::NoFormatHandler, "Quillon",
                         "No writer for the output format \"" + list_text_of(out_format) + "\"");
    m_owned_writer = out_format->make_writer(m_services);
    if (out_format->no_layers) m_reader->set_layered(false);
    // A side file of the output (a Shapefile's index, a ".pts") may be a file of the input.
    if (writes_over_input(*m_reader, *m_owned_writer, m_inputs)) {
      m_owned_writer.reset();  // never finished: it created nothing
      return false;
    }
    // The coordinate systems go in front of the writer: finishing one finishes both.
    auto systems = std::make_unique<ReprojectingWriter>(std::move(m_owned_writer), m_inputs.systems);
    m_systems = systems.get();
    m_owned_writer = std::move(systems);
    m_writer = m_systems;
    m_asks_codes = out_format->writes_codes;
    return true;
  }

  // Every input file in turn (several in multiple-input mode); true when the user cancelled.
  bool convert_files() {
    std::string input_path = m_inputs.input_path;
    for (int file_index = 1;; ++file_index) {
      open_input(input_path, file_index);
      if (convert_entities()) return true;
      if (!m_multiple) return false;
      if (!m_hooks.multiple_advance(*m_reader, file_index + 1, input_path)) return false;
      m_hooks.set_input_path(input_path);
    }
  }

  // Opens one input file and offers its layers for matching (the first file's only in
  // multiple-input mode) when the output writes codes: DXF, Landmark ASCII and the grid keep no
  // code, so their runs ask nothing about the code table.
  void open_input(const std::string& path, int file_index) {
    m_reader->set_filename(path);
    ++m_summary.files;
    if (m_multiple) m_hooks.multiple_start_file(*m_reader);
    if (m_asks_codes && m_reader->layers().count() > 0 && (!m_multiple || file_index == 1))
      m_hooks.match_layers(m_reader->layers(), m_reader->codes(), m_heading, "Quillon");
    if (file_index == 1) {
      m_systems->set_input_system(m_reader->coordinate_system());
      m_summary.layers = m_reader->layers().items();
      m_summary.codes = m_reader->codes().items();
      // The output is made once the input opened and its questions were answered: a question
      // cancelled up to here leaves no output behind, and the input is checked before any
      // question about the output.
      if (!m_given_writer) {
        m_output_named = true;
        m_writer->set_filename(m_inputs.output_path);
      }
    }
  }

  // Moves the open file's entities through one record to the writer; true when the user
  // cancelled (after the entity in hand).
  bool convert_entities() {
    m_code_tables = m_hooks.CodeTables();
    if (m_threads > 1) {
      bool cancelled = false;
      if (convert_entities_read_ahead(cancelled)) return cancelled;
    }
    Entity& entity = m_entity;
    do {
      m_reader->next_entity(entity);
      if (take_entity(entity, ReaderFacts{*m_reader})) return true;
      entity.clear();
    } while (!m_reader->at_end());
    return false;
  }

  // The same with the reading on a thread of its own; false when that thread handed the rest of
  // the file back, so the run's thread reads on from where it stopped. The entity record ends as
  // the loop above leaves it, for the next file.
  bool convert_entities_read_ahead(bool& cancelled) {
    PipelinedReader ahead(*m_reader, *m_writer, m_entity, m_code_tables != nullptr, m_services);
    ReadFacts facts;
    const Entity* last = nullptr;
    while (Entity* entity = ahead.next(facts)) {
      if (take_entity(*entity, GivenFacts{facts})) {
        cancelled = true;
        return true;
      }
      entity->clear();
      last = entity;
    }
    // The last entity given stays while ahead lives.
    if (last) {
      m_entity.clear();
      m_entity.copy_kept_fields(*last);
    }
    return !ahead.handed_back();
  }

  // What the loops ask the reader after each entity: the reader itself, or what the reading
  // thread recorded right after reading it.
  struct ReaderFacts {
    const Reader& reader;
    double progress() const { return reader.progress(); }
    std::int32_t record() const { return reader.current_record(); }
    bool at_end() const { return reader.at_end(); }
    VertexBox box(const Entity& entity) const { return vertex_box(entity); }
  };
  struct GivenFacts {
    const ReadFacts& facts;
    double progress() const { return facts.progress; }
    std::int32_t record() const { return facts.record; }
    bool at_end() const { return facts.at_end; }
    VertexBox box(const Entity&) const { return facts.box; }
  };

  // One entity read, from the progress window to the writer; true when the user cancelled.
  template <typename Facts>
  bool take_entity(Entity& entity, const Facts& facts) {
    ProgressWindow& window = *m_window;
    ++m_summary.calls;
    m_extent_labels.update(window, facts.box(entity));
    window.show_non_modal();
    window.set_gauge(static_cast<float>(facts.progress()));
    m_services.process_events();
    if (entity.layer.empty() && !entity.code.empty() && m_code_tables) m_code_tables->assign(entity);
    if (entity.last_vertex() != -1) {
      ++m_summary.read;
      // Taken before the writer may change the entity, counted once it wrote: the writer may ask
      // a question the user cancels.
      const std::size_t slot = kind_slot(entity.kind);
      const std::int64_t vertices = entity.last_vertex() + 1;
      m_hooks.entity_written(entity);
      m_writer->set_input_record(facts.record());
      m_writer_received = true;
      const WriteOutcome outcome = m_writer->write(entity);
      m_summary.vertices += vertices;
      count_outcome(m_summary, slot, outcome);
    } else if (!facts.at_end()) {
      // The call that meets the end of the file gives no entity; any other without a vertex is one.
      ++m_summary.read;
      ++m_summary.empty;
    }
    return window.cancel();
  }

  // What could not be read is told once per kind of record, with its count.
  void report_unread_records() {
    for (const UnreadRecords& unread : m_reader->unread_records()) {
      m_summary.not_read += unread.count;
      m_services.message_box("Quillon", format_integer(unread.count) + (unread.count == 1 ? " record" : " records") +
                                            " of " + unread.what + " could not be read",
                             MsgIcon::Exclamation, MsgButtons::OK);
    }
  }

  // The end of every run: after a failed path check, at the end, and after an error. Every step
  // is taken even when an earlier one fails; the first error is the one the caller gets, so a
  // failing end step never hides the error that stopped the run.
  void finish(std::exception_ptr failure) {
    auto step = [&failure](auto&& action) {
      try {
        action();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    };
    ProgressWindow& window = *m_window;
    step([&] { window.end_state(run_outcome(m_summary)); });
    step([&] { window.set_hourglass(false); });
    step([&] { m_hooks.close_field_dialog(); });
    m_reader.reset();
    m_writer = m_given_writer;
    // The output is complete before the summary reports it. Released before finishing, so a
    // failing finish is never tried a second time; a writer never given its file made nothing to
    // finish (the run ended before the first input was open, or a question there was cancelled).
    // A writer that received nothing before an error would leave an empty output: it goes.
    const bool discard = failure && !m_writer_received;
    if (const std::unique_ptr<Writer> finishing = std::move(m_owned_writer))
      if (m_output_named) step([&] { discard ? finishing->discard() : finishing->finish(); });
    // The summary is the window as it stands: hidden and shown again, it could stay unmapped
    // under a window manager while the run waited for it to be closed.
    if (!failure) step([&] {
      if (window.visible()) window.show_modal();
    });
    m_summary.min_x = window.min_x();
    m_summary.min_y = window.min_y();
    m_summary.max_x = window.max_x();
    m_summary.max_y = window.max_y();
    step([&] { m_hooks.main_window_idle(); });
    if (failure) std::rethrow_exception(failure);
  }

  Services& m_services;
  ReaderServices m_reader_services;  // the reader's: the run's own, from whichever thread reads
  RunHooks& m_hooks;
  const RunInputs& m_inputs;
  Writer* const m_given_writer;
  const int m_threads;  // run_threads: above 1, entities are read on a thread of their own
  RunSummary m_summary;

  std::unique_ptr<ProgressWindow> m_progress;
  LabelProgressWindow m_no_window;  // keeps the extents when no progress window is attached
  ProgressWindow* m_window = nullptr;
  ExtentLabels m_extent_labels;

  std::unique_ptr<Reader> m_reader;
  std::string m_heading;  // the input format's layer heading
  bool m_multiple = false;
  bool m_asks_codes = false;    // layers are offered for matching
  bool m_output_named = false;  // the owned writer was given the output path
  std::unique_ptr<Writer> m_owned_writer;
  bool m_writer_received = false;  // an entity reached the writer
  std::unique_ptr<ReprojectingWriter> m_given_systems;  // in front of a given writer, never finished
  ReprojectingWriter* m_systems = nullptr;              // in front of whichever writer
  Writer* m_writer;  // the coordinate systems in front of the given or the owned writer
  CodeAssignment* m_code_tables = nullptr;
  Entity m_entity;   // one record for every entity, so its storage is reused
};

}  // namespace

RunSummary ConversionRun::run(const RunInputs& inputs) {
  OneRun one(m_services, m_hooks, inputs, nullptr);
  try {
    m_last = one.run();
  } catch (...) {
    m_last = one.summary();
    throw;
  }
  return m_last;
}

RunSummary ConversionRun::run_into(const RunInputs& inputs, Writer& writer) {
  OneRun one(m_services, m_hooks, inputs, &writer);
  try {
    m_last = one.run();
  } catch (...) {
    m_last = one.summary();
    throw;
  }
  return m_last;
}

}  // namespace quillon
