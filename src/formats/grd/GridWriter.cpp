/*
 * Turns each entity into a block of text: a header made from one dBASE record, then its vertices.
 * set_filename has to come first, as it creates the output and, through open_table, fills the
 * three column indexes that the header is built from. write then picks the table record by the
 * input record number or by a running count, and finish or discard closes the output; both return
 * at once when no file is open.
 */
#include "formats/grd/GridWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

// The stream is buffered, so a full disk may pass unnoticed here and show only when the file is
// closed; finish therefore checks the result of closing too.
void GridWriter::write(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) != bytes.size())
    throw QuillonError(err::FileAccess, "GridWriter", std::string("Cannot write the file: ") + std::strerror(errno),
                       ErrorLocation{m_filename});
}

void GridWriter::set_filename(const std::string& path) {
  m_filename = path;
  m_file.close_quietly();
  // Binary mode matters: the lines carry their own "\r\n", which text mode on Windows would write
  // as "\r\r\n".
  m_file = File::open(path, "wb");
  if (!m_file)
    throw QuillonError(err::FileAccess, "GridWriter", std::string("Cannot create the file: ") + std::strerror(errno),
                       ErrorLocation{path});

  try {
    open_table();
  } catch (...) {
    // Without its table the grid cannot be written: the empty file just made goes.
    m_file.close_quietly();
    std::remove(path.c_str());
    throw;
  }
}

void GridWriter::open_table() {
  m_services.message_box(kTableRequestTitle, kTableRequestMessage, MsgIcon::Information, MsgButtons::OK);
  FileDialogRequest request;
  request.purpose = FileDialogPurpose::TownshipRangeTable;
  request.filter = "DBase File (*.dbf)|*.dbf";
  const FileDialogResult chosen = m_services.file_dialog(request);
  // The table reader is kept from one output file to the next. If the dialog is cancelled on a
  // later call, a table that is still open is used again; without one the call raises.
  if (!m_table) m_table = std::make_unique<DbfReader>();
  if (chosen.accepted) m_table->set_filename(chosen.path());
  // Without a table no cell could be named; every header would be empty.
  if (!m_table->is_open() && chosen.accepted)
    throw QuillonError(err::FileNotFound, "GridWriter", "Could not find the township/range table",
                       ErrorLocation{chosen.path()});
  if (!m_table->is_open())
    throw QuillonError(err::UserInterrupt, "GridWriter", "No township/range table was chosen", ErrorLocation{m_filename});

  std::vector<std::string> names;
  for (std::int32_t i = 0; i <= m_table->last_field(); ++i) names.push_back(m_table->get_field_name(static_cast<std::int16_t>(i)));
  const TownshipRangeFields fields = m_services.choose_township_range_fields(names);
  m_township = field_index(fields.township);
  m_range = field_index(fields.range);
  m_section = field_index(fields.section);
}

// An empty name gives -1. The looser pass on trimmed names runs only after no field matched
// exactly, so of two fields that differ just in spaces the exact one wins.
std::int16_t GridWriter::field_index(const std::string& name) const {
  if (name.empty()) return -1;
  const std::int32_t last = m_table->last_field();
  for (std::int32_t i = 0; i <= last; ++i)
    if (m_table->get_field_name(static_cast<std::int16_t>(i)) == name) return static_cast<std::int16_t>(i);
  for (std::int32_t i = 0; i <= last; ++i)
    if (i_equals(trim_spaces(m_table->get_field_name(static_cast<std::int16_t>(i))), trim_spaces(name)))
      return static_cast<std::int16_t>(i);
  throw QuillonError(err::SubscriptOutOfRange, "GridWriter", "The table has no field \"" + name + "\"",
                     ErrorLocation{m_table->filename()});
}

WriteOutcome GridWriter::write(Entity& entity) {
  ++m_received;
  // The count goes up even when the reader supplies record numbers. The third entity without one
  // is passed on as 3 and so uses table record 2, as table records count from 0.
  write(entity, m_input_record > 0 ? m_input_record : m_received);
  return WriteOutcome::written(1);
}

void GridWriter::write(const Entity& Entity, std::int32_t ent_num) {
  if (!m_file) raise_error(err::FileNameNotEntered, "GridWriter", ErrorLocation{m_filename});
  const std::int32_t record = ent_num - 1;
  m_line = ">," + m_table->get_field_data(m_township, record) + "," + m_table->get_field_data(m_range, record) + ",S" +
           m_table->get_field_data(m_section, record) + ",99\r\n";
  // last_vertex() is an index, not a count: with 4, vertices 1 to 4 give four lines, and with 0
  // the header stands alone.
  for (std::int32_t i = 1; i <= Entity.last_vertex(); ++i)
    m_line += format_number(Entity.x(i)) + ", " + format_number(Entity.y(i)) + "\r\n";
  write(m_line);
}

void GridWriter::discard() {
  if (!m_file) return;
  // Closed before removal, because Windows normally refuses to delete a file that is still open.
  m_file.close_quietly();
  remove_regular_file(m_filename);
}

void GridWriter::finish() {
  if (!m_file) return;
  if (!m_file.close())
    throw QuillonError(err::FileAccess, "GridWriter", "Cannot write the file", ErrorLocation{m_filename});
}

}  // namespace quillon
