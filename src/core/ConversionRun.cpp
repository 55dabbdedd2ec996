#include "core/ConversionRun.h"

#include <array>
#include <exception>
#include <memory>

#include "core/ReprojectingWriter.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

std::string extent_label_text(double value) { return format_number(value).substr(0, 10); }

namespace {

// The four extent labels as last read or written. The labels are the only record of the extents:
// each entity widens the values read from them and writes them again. A label that still shows
// the text last seen needs no reading again, and a value that did not change gives the same text,
// so neither is made again.
class ExtentLabels {
 public:
  void update(ProgressWindow& progress, const Entity& entity) {
    double min_x = read(m_labels[0], progress.min_x()), min_y = read(m_labels[1], progress.min_y());
    double max_x = read(m_labels[2], progress.max_x()), max_y = read(m_labels[3], progress.max_y());
    const std::int32_t last = entity.last_vertex();
    for (std::int32_t i = 0; i <= last; ++i) {
      const double x = entity.x(i), y = entity.y(i);
      if (x < min_x) min_x = x;
      if (x > max_x) max_x = x;
      if (y < min_y) min_y = y;
      if (y > max_y) max_y = y;
    }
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

}  // namespace

RunSummary ConversionRun::run(const RunInputs& inputs) { return run(inputs, nullptr); }

RunSummary ConversionRun::run_into(const RunInputs& inputs, Writer& writer) { return run(inputs, &writer); }

RunSummary ConversionRun::run(const RunInputs& inputs, Writer* given_writer) {
  RunSummary summary;

  // Step 1.
  m_hooks.main_window_busy();
  std::unique_ptr<ProgressWindow> progress = m_hooks.create_progress_window();
  LabelProgressWindow no_window;  // keeps the extents when no progress window is attached
  ProgressWindow& window = progress ? *progress : static_cast<ProgressWindow&>(no_window);
  ExtentLabels extent_labels;
  window.set_hourglass(true);

  std::unique_ptr<Reader> reader;
  std::unique_ptr<Writer> owned_writer;
  Writer* writer = given_writer;
  std::unique_ptr<ReprojectingWriter> given_systems;  // in front of a given writer, never finished
  ReprojectingWriter* systems = nullptr;               // in front of whichever writer

  // Step 8, reached after the checks, at the end, and after an error. Every step is taken even when
  // an earlier one fails; the first error is the one the caller gets, so a failing end step never
  // hides the error that stopped the run.
  auto end_of_run = [&](std::exception_ptr failure) {
    const bool after_error = failure != nullptr;
    auto step = [&failure](auto&& action) {
      try {
        action();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    };
    step([&] { window.end_state(); });
    step([&] { window.set_hourglass(false); });
    step([&] { m_hooks.close_field_dialog(); });
    if (!after_error) {
      step([&] {
        if (window.visible()) {
          window.hide_window();
          window.show_modal();
        }
      });
    }
    summary.min_x = window.min_x();
    summary.min_y = window.min_y();
    summary.max_x = window.max_x();
    summary.max_y = window.max_y();
    step([&] { m_hooks.main_window_idle(); });
    reader.reset();
    // Released before finishing, so a failing finish is never tried a second time.
    if (const std::unique_ptr<Writer> finishing = std::move(owned_writer)) step([&] { finishing->finish(); });
    if (failure) std::rethrow_exception(failure);
  };

  auto fail_check = [&](const char* message) {
    m_services.message_box("Error", message, MsgIcon::Stop, MsgButtons::OK);
    end_of_run(nullptr);
    return summary;
  };

  // Step 2: the path checks.
  if (inputs.input_path.empty() || !file_exists(inputs.input_path)) return fail_check(kNoInputMessage);
  if (!given_writer) {
    if (inputs.output_path.empty()) return fail_check(kNoOutputMessage);
    // Two names for one existing file are the same file too: the writer would empty the input.
    if (inputs.input_path == inputs.output_path || same_existing_file(inputs.input_path, inputs.output_path))
      return fail_check(kSameFileMessage);
  }
  summary.checks_passed = true;

  try {
    // Step 3.
    const FormatInfo* in_format = m_formats.by_list_text(inputs.input_format);
    if (!in_format || !in_format->make_reader)
      throw QuillonError(err::FileNameNotEntered, "Quillon", "No reader for the input format \"" + inputs.input_format + "\"");
    reader = in_format->make_reader(m_services);
    const bool multiple = in_format->multiple_input;
    if (multiple) {
      reader->set_layered(false);
      m_hooks.multiple_prepare(*reader);
    }

    // Step 4.
    if (given_writer) {
      given_systems = std::make_unique<ReprojectingWriter>(*given_writer, inputs.systems);
      systems = given_systems.get();
      writer = systems;
    } else {
      const FormatInfo* out_format = m_formats.by_list_text(inputs.output_format);
      if (!out_format || !out_format->make_writer)
        throw QuillonError(err::FileNameNotEntered, "Quillon", "No writer for the output format \"" + inputs.output_format + "\"");
      owned_writer = out_format->make_writer(m_services);
      writer = owned_writer.get();
      if (out_format->no_layers) reader->set_layered(false);
      // A side file of the output (a Shapefile's index, a ".pts") may be a file of the input.
      if (writes_over_input(*reader, *writer, inputs)) {
        summary.checks_passed = false;
        owned_writer.reset();
        return fail_check(kSameFileMessage);
      }
      // The coordinate systems go in front, the writer behind: finishing one finishes both.
      auto reprojecting = std::make_unique<ReprojectingWriter>(std::move(owned_writer), inputs.systems);
      systems = reprojecting.get();
      owned_writer = std::move(reprojecting);
      writer = systems;
      // Step 5.
      writer->set_filename(inputs.output_path);
    }

    // Step 6: the file loop.
    Entity entity;
    std::string input_path = inputs.input_path;
    int file_index = 1;
    bool cancelled = false;
    while (!cancelled) {
      reader->set_filename(input_path);
      ++summary.files;
      if (multiple) m_hooks.multiple_start_file(*reader);
      if (reader->layers().count() > 0 && (!multiple || file_index == 1)) {
        const std::string heading =
            inputs.input_format.substr(0, inputs.input_format.size() >= 8 ? inputs.input_format.size() - 8 : 0) + " Layer";
        m_hooks.match_layers(reader->layers(), reader->codes(), heading, "Quillon");
      }
      if (file_index == 1) {
        systems->set_input_system(reader->coordinate_system());
        summary.layers = reader->layers().items();
        summary.codes = reader->codes().items();
      }

      CodeAssignment* code_tables = m_hooks.CodeTables();
      do {
        reader->next_entity(entity);
        ++summary.calls;
        extent_labels.update(window, entity);
        window.show_non_modal();
        window.set_gauge(static_cast<float>(reader->progress()));
        m_services.process_events();
        if (entity.layer.empty() && !entity.code.empty() && code_tables) code_tables->assign(entity);
        if (entity.last_vertex() != -1) {
          ++summary.written[kind_slot(entity.kind)];
          summary.vertices += entity.last_vertex() + 1;
          m_hooks.entity_written(entity);
          writer->set_input_record(reader->current_record());
          writer->write(entity);
        } else {
          ++summary.empty;
        }
        if (window.cancel()) {
          cancelled = true;
          break;
        }
        entity.clear();
      } while (!reader->at_end());

      if (cancelled || !multiple) break;
      ++file_index;
      if (!m_hooks.multiple_advance(*reader, file_index, input_path)) break;
      m_hooks.set_input_path(input_path);
    }
    summary.cancelled = cancelled;

    // Step 7.
    for (int i = 0; i < 3; ++i) m_services.beep();
  } catch (...) {
    end_of_run(std::current_exception());
  }
  end_of_run(nullptr);
  return summary;
}

}  // namespace quillon
