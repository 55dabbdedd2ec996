#pragma once
// What the conversion run asks of the windows around it. Every hook has a do-nothing default:
// a hook left unset is skipped.
#include <memory>
#include <string>
#include <vector>

#include "core/Collection.h"
#include "core/Entity.h"

namespace quillon {

class Reader;

// The progress window (frmProgress) as the run uses it.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void SetHourglass(bool on) { (void)on; }
  virtual void ShowNonModal() {}
  // The four extent labels: the only record of the extents during a run.
  virtual std::string MinX() const = 0;
  virtual std::string MinY() const = 0;
  virtual std::string MaxX() const = 0;
  virtual std::string MaxY() const = 0;
  virtual void SetExtents(const std::string& minX, const std::string& minY, const std::string& maxX,
                          const std::string& maxY) = 0;
  virtual void SetGauge(float value) { (void)value; }
  // True only after the user confirmed a cancel.
  virtual bool Cancel() const { return false; }
  virtual void EndState() {}
  virtual bool Visible() const { return false; }
  virtual void Hide() {}
  virtual void ShowModal() {}
};

// The starting texts of the extent labels.
inline constexpr const char* kStartMinX = "99999999999";
inline constexpr const char* kStartMaxX = "-99999999999";
inline constexpr const char* kStartMinY = "999999999999";
inline constexpr const char* kStartMaxY = "-999999999999";

// A progress window with labels and nothing else to show: the state every front end starts from.
class LabelProgressWindow : public ProgressWindow {
 public:
  std::string MinX() const override { return m_minX; }
  std::string MinY() const override { return m_minY; }
  std::string MaxX() const override { return m_maxX; }
  std::string MaxY() const override { return m_maxY; }
  void SetExtents(const std::string& minX, const std::string& minY, const std::string& maxX,
                  const std::string& maxY) override {
    m_minX = minX;
    m_minY = minY;
    m_maxX = maxX;
    m_maxY = maxY;
  }
  void ResetExtents() { SetExtents(kStartMinX, kStartMinY, kStartMaxX, kStartMaxY); }

 private:
  std::string m_minX = kStartMinX, m_minY = kStartMinY, m_maxX = kStartMaxX, m_maxY = kStartMaxY;
};

// Layer, code and colour of an entity that arrives with a code and no layer (the code tables).
class CodeAssignment {
 public:
  virtual ~CodeAssignment() = default;
  virtual void Assign(tEntity& entity) = 0;
};

class RunHooks {
 public:
  virtual ~RunHooks() = default;

  // Main window.
  virtual void MainWindowBusy() {}
  virtual void MainWindowIdle() {}
  virtual void SetInputPath(const std::string& path) { (void)path; }

  // Progress window: a new one for each run, or nullptr for none.
  virtual std::unique_ptr<ProgressWindow> CreateProgressWindow() { return nullptr; }

  // Layer matching: fills codes, one per row (at most 50), in the order of layers.
  virtual void MatchLayers(Collection& layers, Collection& codes, const std::string& heading,
                           const std::string& app) {
    (void)layers, (void)codes, (void)heading, (void)app;
  }

  // Code assignment through the main window's code tables; nullptr when not attached.
  virtual CodeAssignment* CodeTables() { return nullptr; }

  // The multiple-Shapefile steps.
  virtual void MultiplePrepare(Reader& reader) { (void)reader; }
  virtual void MultipleStartFile(Reader& reader) { (void)reader; }
  // Either returns false (the file loop ends) or sets input_path to the next file and the
  // reader's Layered to false and returns true.
  virtual bool MultipleAdvance(Reader& reader, int file_index, std::string& input_path) {
    (void)reader, (void)file_index, (void)input_path;
    return false;
  }

  // The field selection dialog is closed at the end of every run.
  virtual void CloseFieldDialog() {}

  // Called with each entity just before it goes to the writer (a dump, a counter); not a window.
  virtual void EntityWritten(const tEntity& entity) { (void)entity; }
};

}  // namespace quillon
