#pragma once
// What the conversion run asks of the windows around it. Every hook has a do-nothing default:
// a hook left unset is skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Collection.h"
#include "core/Entity.h"

namespace quillon {

class Reader;

// How a run ended, for the summary the progress window turns into.
struct RunOutcome {
  bool cancelled = false;
  std::int64_t written = 0;      // entities the writer wrote
  std::int64_t not_written = 0;  // entities it left out (the summary's lines say why)
};

// The progress window (ProgressDialog) as the run uses it.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void set_hourglass(bool on) { (void)on; }
  virtual void show_non_modal() {}
  // The four extent labels: the only record of the extents during a run.
  virtual std::string min_x() const = 0;
  virtual std::string min_y() const = 0;
  virtual std::string max_x() const = 0;
  virtual std::string max_y() const = 0;
  virtual void set_extents(const std::string& minX, const std::string& minY, const std::string& maxX,
                          const std::string& maxY) = 0;
  virtual void set_gauge(float value) { (void)value; }
  // True only after the user confirmed a cancel.
  virtual bool cancel() const { return false; }
  // The summary: Cancel gives way to Ok, the gauge is full and the outcome is shown.
  virtual void end_state(const RunOutcome& outcome) { (void)outcome; }
  // The lines that close the run's summary: what was not written, and why. Empty when all was.
  virtual void set_summary(const std::vector<std::string>& lines) { (void)lines; }
  virtual bool visible() const { return false; }
  // Waits, where it stands, until the user closes the summary; the main window stays busy meanwhile.
  virtual void show_modal() {}
};

// The starting texts of the extent labels.
inline constexpr const char* kStartMinX = "99999999999";
inline constexpr const char* kStartMaxX = "-99999999999";
inline constexpr const char* kStartMinY = "999999999999";
inline constexpr const char* kStartMaxY = "-999999999999";

// A progress window with labels and nothing else to show: the state every front end starts from.
class LabelProgressWindow : public ProgressWindow {
 public:
  std::string min_x() const override { return m_min_x; }
  std::string min_y() const override { return m_min_y; }
  std::string max_x() const override { return m_max_x; }
  std::string max_y() const override { return m_max_y; }
  void set_extents(const std::string& minX, const std::string& minY, const std::string& maxX,
                  const std::string& maxY) override {
    m_min_x = minX;
    m_min_y = minY;
    m_max_x = maxX;
    m_max_y = maxY;
  }
  void reset_extents() { set_extents(kStartMinX, kStartMinY, kStartMaxX, kStartMaxY); }

 private:
  std::string m_min_x = kStartMinX, m_min_y = kStartMinY, m_max_x = kStartMaxX, m_max_y = kStartMaxY;
};

// Layer, code and colour of an entity that arrives with a code and no layer (the code tables).
class CodeAssignment {
 public:
  virtual ~CodeAssignment() = default;
  virtual void assign(Entity& entity) = 0;
};

class RunHooks {
 public:
  virtual ~RunHooks() = default;

  // Main window.
  virtual void main_window_busy() {}
  virtual void main_window_idle() {}
  virtual void set_input_path(const std::string& path) { (void)path; }

  // Progress window: a new one for each run, or nullptr for none.
  virtual std::unique_ptr<ProgressWindow> create_progress_window() { return nullptr; }

  // Layer matching: fills codes, one per row (at most 50), in the order of layers. Asked only when
  // the output writes codes (or the caller gave the writer). Cancelled: raises RunCancelled.
  virtual void match_layers(Collection& layers, Collection& codes, const std::string& heading,
                           const std::string& app) {
    (void)layers, (void)codes, (void)heading, (void)app;
  }

  // Code assignment through the main window's code tables; nullptr when not attached.
  virtual CodeAssignment* CodeTables() { return nullptr; }

  // The multiple-Shapefile steps.
  virtual void multiple_prepare(Reader& reader) { (void)reader; }
  virtual void multiple_start_file(Reader& reader) { (void)reader; }
  // Either returns false (the file loop ends) or sets input_path to the next file and the
  // reader's Layered to false and returns true.
  virtual bool multiple_advance(Reader& reader, int file_index, std::string& input_path) {
    (void)reader, (void)file_index, (void)input_path;
    return false;
  }

  // The field selection dialog is closed at the end of every run.
  virtual void close_field_dialog() {}

  // Called with each entity just before it goes to the writer (a dump, a counter); not a window.
  virtual void entity_written(const Entity& entity) { (void)entity; }
};

}  // namespace quillon
