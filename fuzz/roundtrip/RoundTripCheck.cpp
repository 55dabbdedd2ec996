/*
 * Takes one input through read, write, second read and compare. run() has plan_round_trip turn the
 * first read into sets, and each set gets a writer and a reader of its own. Failures and differing
 * fields gather in the one Comparison of the result. Readers and writers share m_services, whose
 * shape_type changes from set to set.
 */
#include "roundtrip/RoundTripCheck.h"

#include <memory>
#include <stdexcept>

#include "util/Error.h"

namespace quillon::roundtrip {

RoundTripCheck::RoundTripCheck(const FormatRegistry& formats, std::string format, std::string work_folder,
                               std::string program_folder, Allowances allowances)
    : m_formats(formats), m_format(std::move(format)), m_work_folder(std::move(work_folder)),
      m_services(std::move(program_folder)), m_allowances(std::move(allowances)) {}

const FormatInfo& RoundTripCheck::format() const {
  const FormatInfo* info = m_formats.by_short_name(m_format);
  // A format without a reader, a writer or a field row ends in std::logic_error, which the
  // QuillonError handlers of run() let through to the caller.
  if (!info || !info->make_reader || !info->make_writer || !format_fields(m_format))
    throw std::logic_error("no round trip for the format " + m_format);
  return *info;
}

std::vector<Entity> RoundTripCheck::read(const std::string& path) {
  const std::unique_ptr<Reader> reader = format().make_reader(m_services);
  reader->set_filename(path);
  std::vector<Entity> entities;
  Entity entity;
  do {
    reader->next_entity(entity);
    // last_vertex() is the index of the last vertex, so -1 means none. The planner relies on this
    // filter when it takes vertex 0 unasked.
    if (entity.last_vertex() != -1) entities.push_back(entity);
    entity.clear();
  } while (!reader->at_end());
  return entities;
}

void RoundTripCheck::read_back_failed(const WrittenSet& set, const std::vector<Entity>& first, std::string text,
                                      Comparison& out) const {
  // A known loss of an entity written may be what broke the file.
  for (const std::size_t i : set.written) {
    // The failure names no entity, so one covering row is enough, and it is counted once.
    if (const KnownLoss* loss = covering_loss(m_format, kReadBack, first[i], m_allowances)) {
      ++out.tolerated[std::string(loss->id)];
      return;
    }
  }
  add_difference(out, std::move(text));
}

RoundTripResult RoundTripCheck::run(const std::string& input_path) {
  RoundTripResult result;
  std::vector<Entity> first;
  try {
    first = read(input_path);
  } catch (const QuillonError& e) {
    result.read_error = e.what();
    return result;
  }
  result.read = true;
  result.entities = first.size();

  for (const WrittenSet& set : plan_round_trip(m_format, first, m_allowances)) {
    // The shp plan has a line set and a point set, and either may be empty.
    if (set.written.empty()) continue;
    const std::string path = m_work_folder + "/written" + set.suffix + format().extensions.front();
    const std::string label = set.suffix.empty() ? std::string() : set.suffix.substr(1) + " set, ";
    try {
      // Set before the writer exists, because ask_shape_type() answers with this value.
      m_services.shape_type = set.shape_type;
      const std::unique_ptr<Writer> writer = format().make_writer(m_services);
      writer->set_filename(path);
      for (const std::size_t i : set.written) {
        Entity copy = first[i];  // writers may change what they are given
        writer->write(copy);
      }
      // Inside the try, so a failure while finishing counts as the writer's; the writer is gone
      // before the file is read.
      writer->finish();
    } catch (const QuillonError& e) {
      add_difference(result.comparison, label + "the writer failed: " + e.what());
      continue;
    }
    std::vector<Entity> second;
    try {
      second = read(path);
    } catch (const QuillonError& e) {
      read_back_failed(set, first, label + "the written file does not read back: " + e.what(), result.comparison);
      continue;
    }
    compare_read_back(m_format, first, set.expected, second, m_allowances, label, result.comparison);
  }
  return result;
}

}  // namespace quillon::roundtrip
