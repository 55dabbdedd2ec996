#include "core/ConversionRun.h"

#include <array>
#include <exception>
#include <memory>

#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

std::string ExtentLabelText(double value) { return FormatNumber(value).substr(0, 10); }

namespace {

// The four extent labels as last read or written. The labels are the only record of the extents:
// each entity widens the values read from them and writes them again. A label that still shows
// the text last seen needs no reading again, and a value that did not change gives the same text,
// so neither is made again.
class ExtentLabels {
 public:
  void Update(ProgressWindow& progress, const tEntity& entity) {
    double min_x = read(m_labels[0], progress.MinX()), min_y = read(m_labels[1], progress.MinY());
    double max_x = read(m_labels[2], progress.MaxX()), max_y = read(m_labels[3], progress.MaxY());
    const std::int32_t last = entity.PointCount();
    for (std::int32_t i = 0; i <= last; ++i) {
      const double x = entity.x(i), y = entity.Y(i);
      if (x < min_x) min_x = x;
      if (x > max_x) max_x = x;
      if (y < min_y) min_y = y;
      if (y > max_y) max_y = y;
    }
    progress.SetExtents(write(m_labels[0], min_x), write(m_labels[1], min_y), write(m_labels[2], max_x),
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
      label.value = ParseLenient(shown);
      label.text = std::move(shown);
      label.known = true;
      label.made_here = false;
    }
    return label.value;
  }

  static const std::string& write(Label& label, double value) {
    if (!(label.made_here && value == label.made_from)) {
      label.text = ExtentLabelText(value);
      label.value = ParseLenient(label.text);
      label.known = true;
      label.made_from = value;
      label.made_here = true;
    }
    return label.text;
  }

  std::array<Label, 4> m_labels;
};

std::size_t kind_slot(std::uint8_t bType) { return bType <= 6 ? bType : 7; }

// True when a file the writer would create is one the reader reads, by name or on disk.
bool writes_over_input(const Reader& reader, const Writer& writer, const RunInputs& inputs) {
  std::vector<std::string> inputs_read = reader.InputFiles(inputs.input_path);
  for (std::size_t i = 1; i < inputs.selected_files.size(); ++i)
    for (auto& f : reader.InputFiles(AddBackslash(inputs.selected_files.front()) + inputs.selected_files[i]))
      inputs_read.push_back(std::move(f));
  for (const std::string& out : writer.OutputFiles(inputs.output_path))
    for (const std::string& in : inputs_read)
      if (out == in || SameExistingFile(out, in)) return true;
  return false;
}

}  // namespace

RunSummary ConversionRun::Run(const RunInputs& inputs) { return run(inputs, nullptr); }

RunSummary ConversionRun::RunInto(const RunInputs& inputs, Writer& writer) { return run(inputs, &writer); }

RunSummary ConversionRun::run(const RunInputs& inputs, Writer* given_writer) {
  RunSummary summary;

  // Step 1.
  m_hooks.MainWindowBusy();
  std::unique_ptr<ProgressWindow> progress = m_hooks.CreateProgressWindow();
  LabelProgressWindow no_window;  // keeps the extents when no progress window is attached
  ProgressWindow& window = progress ? *progress : static_cast<ProgressWindow&>(no_window);
  ExtentLabels extent_labels;
  window.SetHourglass(true);

  std::unique_ptr<Reader> reader;
  std::unique_ptr<Writer> owned_writer;
  Writer* writer = given_writer;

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
    step([&] { window.EndState(); });
    step([&] { window.SetHourglass(false); });
    step([&] { m_hooks.CloseFieldDialog(); });
    if (!after_error) {
      step([&] {
        if (window.Visible()) {
          window.Hide();
          window.ShowModal();
        }
      });
    }
    summary.min_x = window.MinX();
    summary.min_y = window.MinY();
    summary.max_x = window.MaxX();
    summary.max_y = window.MaxY();
    step([&] { m_hooks.MainWindowIdle(); });
    reader.reset();
    // Released before finishing, so a failing finish is never tried a second time.
    if (const std::unique_ptr<Writer> finishing = std::move(owned_writer)) step([&] { finishing->finish(); });
    if (failure) std::rethrow_exception(failure);
  };

  auto fail_check = [&](const char* message) {
    m_services.MessageBox("Error", message, MsgIcon::Stop, MsgButtons::OK);
    end_of_run(nullptr);
    return summary;
  };

  // Step 2: the path checks.
  if (inputs.input_path.empty() || !FileExists(inputs.input_path)) return fail_check(kNoInputMessage);
  if (!given_writer) {
    if (inputs.output_path.empty()) return fail_check(kNoOutputMessage);
    // Two names for one existing file are the same file too: the writer would empty the input.
    if (inputs.input_path == inputs.output_path || SameExistingFile(inputs.input_path, inputs.output_path))
      return fail_check(kSameFileMessage);
  }
  summary.checks_passed = true;

  try {
    // Step 3.
    const FormatInfo* in_format = m_formats.ByListText(inputs.input_format);
    if (!in_format || !in_format->make_reader)
      throw QuillonError(err::FileNameNotEntered, "Quillon", "No reader for the input format \"" + inputs.input_format + "\"");
    reader = in_format->make_reader(m_services);
    const bool multiple = in_format->multiple_input;
    if (multiple) {
      reader->set_Layered(false);
      m_hooks.MultiplePrepare(*reader);
    }

    // Step 4.
    if (!given_writer) {
      const FormatInfo* out_format = m_formats.ByListText(inputs.output_format);
      if (!out_format || !out_format->make_writer)
        throw QuillonError(err::FileNameNotEntered, "Quillon", "No writer for the output format \"" + inputs.output_format + "\"");
      owned_writer = out_format->make_writer(m_services);
      writer = owned_writer.get();
      if (out_format->no_layers) reader->set_Layered(false);
      // A side file of the output (a Shapefile's index, a ".pts") may be a file of the input.
      if (writes_over_input(*reader, *writer, inputs)) {
        summary.checks_passed = false;
        owned_writer.reset();
        return fail_check(kSameFileMessage);
      }
      // Step 5.
      writer->set_filename(inputs.output_path);
    }

    // Step 6: the file loop.
    tEntity entity;
    std::string input_path = inputs.input_path;
    int file_index = 1;
    bool cancelled = false;
    while (!cancelled) {
      reader->set_filename(input_path);
      ++summary.files;
      if (multiple) m_hooks.MultipleStartFile(*reader);
      if (reader->Layers().Count() > 0 && (!multiple || file_index == 1)) {
        const std::string heading =
            inputs.input_format.substr(0, inputs.input_format.size() >= 8 ? inputs.input_format.size() - 8 : 0) + " Layer";
        m_hooks.MatchLayers(reader->Layers(), reader->Codes(), heading, "Quillon");
      }
      if (file_index == 1) {
        summary.layers = reader->Layers().items();
        summary.codes = reader->Codes().items();
      }

      CodeAssignment* code_tables = m_hooks.CodeTables();
      do {
        reader->GetNextEntity(entity);
        ++summary.calls;
        extent_labels.Update(window, entity);
        window.ShowNonModal();
        window.SetGauge(static_cast<float>(reader->Progress()));
        m_services.ProcessEvents();
        if (entity.Layer.empty() && !entity.CDFCode.empty() && code_tables) code_tables->Assign(entity);
        if (entity.PointCount() != -1) {
          ++summary.written[kind_slot(entity.bType)];
          summary.vertices += entity.PointCount() + 1;
          m_hooks.EntityWritten(entity);
          writer->SetInputRecord(reader->CurrentRecord());
          writer->WriteEntity(entity);
        } else {
          ++summary.empty;
        }
        if (window.Cancel()) {
          cancelled = true;
          break;
        }
        entity.Clear();
      } while (!reader->Eof());

      if (cancelled || !multiple) break;
      ++file_index;
      if (!m_hooks.MultipleAdvance(*reader, file_index, input_path)) break;
      m_hooks.SetInputPath(input_path);
    }
    summary.cancelled = cancelled;

    // Step 7.
    for (int i = 0; i < 3; ++i) m_services.Beep();
  } catch (...) {
    end_of_run(std::current_exception());
  }
  end_of_run(nullptr);
  return summary;
}

}  // namespace quillon
