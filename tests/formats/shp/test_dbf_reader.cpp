/*
 * Checks DbfReader against small tables that make_dbf builds in memory and a TempDir puts on disk,
 * some of them patched at single bytes first. Each test opens a table with set_filename and then
 * asks for names, values, counts or progress by zero-based index. A missing path leaves the reader
 * as it was, while a header at odds with its file raises QuillonError. The offsets follow one
 * layout: 32 bytes, 32 more per field, a terminator byte, then records that each start with a flag
 * byte.
 */
#include <gtest/gtest.h>

#include "formats/shp/ShpTestFiles.h"
#include "formats/shp/DbfReader.h"
#include "util/Error.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// Header 32 + 3 * 32 + 1 = 129 bytes, records 1 + 12 + 8 + 1 = 22, end byte 1: 129 + 66 + 1 = 196
// bytes in total. Tests below rely on these numbers, so a changed width or row changes them too.
std::string three_field_table() {
  return make_dbf({{"NAME", 12}, {"AMOUNT", 8}, {"FLAG", 1}},
                 {{"Main St", "   12.50", "T"}, {"Oak Ave", "7", "F"}, {"", "", ""}});
}

}  // namespace

TEST(DbfReader, FieldsRecordsAndValues) {
  TempDir dir;
  DbfReader dbf;
  EXPECT_EQ(dbf.filename(), "");
  const std::string path = dir.write("t.dbf", three_field_table());
  dbf.set_filename(path);
  EXPECT_EQ(dbf.filename(), path);
  // The index of the last field, not the number of fields: three fields give 2.
  EXPECT_EQ(dbf.last_field(), 2);
  EXPECT_EQ(dbf.record_count(), 3);
  EXPECT_EQ(dbf.get_field_name(0), "NAME");
  EXPECT_EQ(dbf.get_field_name(1), "AMOUNT");
  EXPECT_EQ(dbf.get_field_data(0, 0), "Main St");
  // Stored with three leading spaces, so trimming has to work on both ends.
  EXPECT_EQ(dbf.get_field_data(1, 0), "12.50");
  EXPECT_EQ(dbf.get_field_data(2, 1), "F");
  EXPECT_EQ(dbf.get_field_data(0, 1), "Oak Ave");
  EXPECT_EQ(dbf.get_field_data(0, 2), "");
  // Past the last record every field is empty; a negative field index is the empty value.
  EXPECT_EQ(dbf.get_field_data(0, 3), "");
  EXPECT_EQ(dbf.get_field_data(0, 1000), "");
  EXPECT_EQ(dbf.get_field_data(-1, 0), "");
  EXPECT_THROW(dbf.get_field_name(3), QuillonError);
}

TEST(DbfReader, ValueIsCutAtNulAndTrimmed) {
  TempDir dir;
  std::string bytes = make_dbf({{"STREET", 12}}, {{"Main St"}, {"x"}});
  // Record 1: "Main" followed by a NUL and rubbish.
  const std::size_t rec1 = 32 + 32 + 1 + 13 + 1;
  // Exactly the field's 12 bytes are replaced, so the file length stays right. The explicit length
  // is needed because a plain literal would end at the NUL.
  bytes.replace(rec1, 12, std::string("Main\0rubbish", 12));
  DbfReader dbf;
  dbf.set_filename(dir.write("t.dbf", bytes));
  EXPECT_EQ(dbf.get_field_data(0, 0), "Main St");
  EXPECT_EQ(dbf.get_field_data(0, 1), "Main");
}

TEST(DbfReader, FieldNumberLookup) {
  TempDir dir;
  DbfReader dbf;
  dbf.set_filename(dir.write("t.dbf", three_field_table()));
  // The lookup ignores case and surrounding spaces. An empty name gives -1 but an unknown one
  // gives 0, so a result of 0 does not prove that the first field matched.
  const struct {
    const char* name;
    int expected;
  } cases[] = {{" name ", 0}, {"amount", 1}, {"FLAG", 2}, {"", -1}, {"NOSUCH", 0}};
  for (const auto& c : cases) EXPECT_EQ(dbf.get_field_num(c.name), c.expected) << c.name;
}

// Eleven characters fill the name slot and leave no NUL. The next byte is the type letter, so
// reading on to a NUL would give "ABCDEFGHIJKC".
TEST(DbfReader, ElevenCharacterNameIsReturnedWhole) {
  TempDir dir;
  DbfReader dbf;
  dbf.set_filename(dir.write("t.dbf", make_dbf({{"ABCDEFGHIJK", 3}}, {{"a"}})));
  EXPECT_EQ(dbf.get_field_name(0), "ABCDEFGHIJK");
}

TEST(DbfReader, RecordCountComesFromTheFileLength) {
  TempDir dir;
  // Header length 161 (four fields), record length 50, ten records and the end-of-file byte.
  std::vector<std::vector<std::string>> records(10, {"a", "b", "c", "d"});
  const std::string bytes = make_dbf({{"A", 20}, {"B", 10}, {"C", 10}, {"D", 9}}, records);
  ASSERT_EQ(bytes.size(), 662u);
  DbfReader dbf;
  dbf.set_filename(dir.write("t.dbf", bytes));
  // After the header come 662 - 161 = 501 bytes: ten whole records and one byte over, which must
  // not count as an eleventh.
  EXPECT_EQ(dbf.record_count(), 10);
  EXPECT_EQ(dbf.last_field(), 3);
}

TEST(DbfReader, DeletedRecordIsReturnedLikeAnyOther) {
  TempDir dir;
  std::string bytes = make_dbf({{"NAME", 6}}, {{"gone"}, {"kept"}});
  // The flag byte of record 0, straight after the 65-byte header; an asterisk there marks a
  // deleted record in dBASE. Skipping such records would shift the numbers of the later ones.
  bytes[32 + 32 + 1] = 0x2A;
  DbfReader dbf;
  dbf.set_filename(dir.write("t.dbf", bytes));
  EXPECT_EQ(dbf.get_field_data(0, 0), "gone");
  EXPECT_EQ(dbf.get_field_data(0, 1), "kept");
}

TEST(DbfReader, MissingFileKeepsTheTableOpenSoFar) {
  TempDir dir;
  DbfReader dbf;
  dbf.set_filename(dir.file("none.dbf"));
  EXPECT_EQ(dbf.filename(), "");
  EXPECT_FALSE(dbf.is_open());
  EXPECT_THROW(dbf.get_field_data(0, 0), QuillonError);
  const std::string path = dir.write("t.dbf", three_field_table());
  dbf.set_filename(path);
  // The failed open must not disturb the table already loaded, neither its name nor its values.
  dbf.set_filename(dir.file("none.dbf"));
  EXPECT_EQ(dbf.filename(), path);
  EXPECT_EQ(dbf.get_field_data(0, 1), "Oak Ave");
}

TEST(DbfReader, SecondTableReplacesTheFirst) {
  TempDir dir;
  DbfReader dbf;
  dbf.set_filename(dir.write("a.dbf", three_field_table()));
  dbf.set_filename(dir.write("b.dbf", make_dbf({{"CODE", 4}}, {{"X1"}})));
  // One field, not four: the new descriptors replace the old ones instead of being added to them.
  EXPECT_EQ(dbf.last_field(), 0);
  EXPECT_EQ(dbf.get_field_name(0), "CODE");
  EXPECT_EQ(dbf.get_field_data(0, 0), "X1");
}

TEST(DbfReader, HeaderThatDoesNotFitTheFileIsAClearError) {
  TempDir dir;
  const std::string good = three_field_table();
  std::string long_header = good;
  long_header[8] = static_cast<char>(0xFF);  // header length 0x7FFF... well past the file
  long_header[9] = 0x7F;
  std::string no_records = good;
  // A record length of zero would make the record count a division by zero.
  no_records[10] = 0;
  no_records[11] = 0;
  // Fields of 21 bytes in records of 10: every value would read into the next record (found by
  // fuzzing, where such a header made the field scan read millions of values).
  std::string narrow_records = good;
  narrow_records[10] = 10;
  narrow_records[11] = 0;
  // A file that ends inside its header is error 62; a header that contradicts itself is 321.
  const struct {
    const char* name;
    std::string bytes;
    // Both kinds of failure are QuillonError, so the number is what tells a truncated file from a
    // contradictory header.
    int number;
  } cases[] = {{"short.dbf", good.substr(0, 20), err::InputPastEndOfFile},
               {"long.dbf", long_header, err::InputPastEndOfFile},
               {"zero.dbf", no_records, err::InvalidFileFormat},
               {"narrow.dbf", narrow_records, err::InvalidFileFormat}};
  for (const auto& c : cases) {
    DbfReader dbf;
    const std::string path = dir.write(c.name, c.bytes);
    try {
      dbf.set_filename(path);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), c.number) << c.name;
      EXPECT_EQ(e.where().file, path);
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
  }
}

TEST(DbfReader, ProgressFollowsTheLastRead) {
  TempDir dir;
  DbfReader dbf;
  // With no table open there is no length to divide by, and the answer is 0.
  EXPECT_EQ(dbf.progress(), 0);
  const std::string bytes = three_field_table();
  dbf.set_filename(dir.write("t.dbf", bytes));
  ASSERT_EQ(bytes.size(), 196u);
  dbf.get_field_data(0, 0);  // ends at byte 129 + 1 + 12
  // 142 of 196 bytes is 72.4 percent, and the fraction is dropped.
  EXPECT_EQ(dbf.progress(), 72);
  dbf.get_field_data(2, 2);  // ends one byte before the end-of-file byte: 195 / 196
  EXPECT_EQ(dbf.progress(), 99);
}
