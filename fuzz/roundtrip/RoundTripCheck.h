#pragma once
// RoundTripCheck: reads a file with a format's reader, writes every entity it gave with the same
// format's writer into a work folder, reads that back and compares the two reads by the fields
// the format holds (RoundTripFields.h).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "roundtrip/RoundTripModel.h"
#include "core/FormatRegistry.h"
#include "core/Services.h"

namespace quillon::roundtrip {

// Services that ask nobody: files are read as they are, every box gets its default answer, and the
// Shapefile writer's question gets the answer set for the set being written.
class RoundTripServices : public Services {
 public:
  explicit RoundTripServices(std::string program_folder) : m_program_folder(std::move(program_folder)) {}
  bool offer_line_end_repair() const override { return false; }
  MsgResult message_box(const std::string&, const std::string&, MsgIcon, MsgButtons buttons) override {
    return buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel : MsgResult::OK;
  }
  std::optional<std::string> prompt(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  int ask_shape_type() override { return shape_type; }
  std::string program_folder() const override { return m_program_folder; }

  int shape_type = 3;

 private:
  std::string m_program_folder;
};

struct RoundTripResult {
  bool read = false;        // the input read without error; nothing else was tried otherwise
  std::string read_error;
  std::size_t entities = 0; // entities of the first read
  Comparison comparison;    // empty differences: the round trip kept what the format holds
};

class RoundTripCheck {
 public:
  // format: the short name; work_folder: where the written files go (it must exist);
  // program_folder: where the readers find ACADTBL.TBL.
  RoundTripCheck(const FormatRegistry& formats, std::string format, std::string work_folder, std::string program_folder,
                 Allowances allowances = {});

  RoundTripResult run(const std::string& input_path);

  // Every entity with a vertex that the format's reader gives for the file, as a conversion run
  // hands them to a writer.
  std::vector<Entity> read(const std::string& path);

 private:
  const FormatInfo& format() const;
  // The second read of a set failed: a difference, unless a known loss of an entity written explains it.
  void read_back_failed(const WrittenSet& set, const std::vector<Entity>& first, std::string text,
                        Comparison& out) const;

  const FormatRegistry& m_formats;
  std::string m_format;
  std::string m_work_folder;
  RoundTripServices m_services;
  Allowances m_allowances;
};

}  // namespace quillon::roundtrip
