/*
 * Checks DbfWriter by reading back the bytes of the files it leaves, and once by opening the
 * result with DbfReader. The calls run in a fixed order: set_filename, add_field for the columns,
 * add_record for the rows, then finish. The record count in the header is checked only after the
 * table is completed, which finish, a new filename or the writer's destruction brings about.
 * Unlike the tables of make_dbf, these pad values with NULs and have no end-of-file byte.
 */
#include <gtest/gtest.h>

#include "formats/shp/ShpTestFiles.h"
#include "formats/shp/DbfReader.h"
#include "formats/shp/DbfWriter.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// The widths add up to 80, so a record is 81 bytes with its flag byte, and the four descriptors
// make the header 32 + 4 * 32 + 1 = 161 bytes.
void add_shapefile_fields(DbfWriter& dbf) {
  dbf.add_field("Desc", 48, "C");
  dbf.add_field("Code", 8, "C");
  dbf.add_field("ColorNum", 8, "C");
  dbf.add_field("ColorName", 16, "C");
}

}  // namespace

TEST(DbfWriter, HeaderAndDescriptorsOfTheFourFields) {
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  {
    DbfWriter dbf;
    dbf.set_filename(path);
    add_shapefile_fields(dbf);
    EXPECT_EQ(dbf.header_length(), 161);
    EXPECT_EQ(dbf.record_length(), 81);
    dbf.finish();
  }
  const std::string b = read_file_bytes(path);
  // Without records the file is the header alone.
  ASSERT_EQ(b.size(), 161u);
  EXPECT_EQ(b[0], 0x03);
  EXPECT_EQ(get_le(b, 4), 0);
  EXPECT_EQ(static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9]) << 8, 161);
  EXPECT_EQ(static_cast<unsigned char>(b[10]) | static_cast<unsigned char>(b[11]) << 8, 81);
  EXPECT_EQ(b.substr(12, 17), std::string(17, '\0'));
  EXPECT_EQ(b[29], 0x57);
  EXPECT_EQ(b.substr(30, 2), std::string(2, '\0'));
  EXPECT_EQ(b.substr(32, 11), std::string("Desc\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(b[32 + 11], 'C');
  EXPECT_EQ(b.substr(32 + 12, 4), std::string(4, '\0'));
  EXPECT_EQ(static_cast<unsigned char>(b[32 + 16]), 48);
  EXPECT_EQ(b[32 + 17], 0);
  EXPECT_EQ(b.substr(32 + 18, 14), std::string(14, '\0'));
  // The fourth descriptor starts at 128, after the 32 fixed bytes and three descriptors.
  EXPECT_EQ(b.substr(32 * 4, 9), "ColorName");
  EXPECT_EQ(static_cast<unsigned char>(b[32 * 4 + 16]), 16);
  EXPECT_EQ(b[160], 0x0D);
  // The date of writing: year - 1900, month, day.
  EXPECT_GE(static_cast<unsigned char>(b[1]), 124);
  EXPECT_GE(b[2], 1);
  EXPECT_LE(b[2], 12);
}

TEST(DbfWriter, RecordValuesAreWidthLessOneAndNulPadded) {
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  DbfWriter dbf;
  dbf.set_filename(path);
  add_shapefile_fields(dbf);
  // The single-string form splits its text at "|" into successive fields; the list form takes each
  // value as it stands.
  dbf.add_record("Road|A1");
  dbf.add_record(std::vector<std::string>{std::string(60, 'x'), "12345678", "7", "Red"});
  dbf.add_record(std::vector<std::string>{"a|b", "c"});
  dbf.finish();
  const std::string b = read_file_bytes(path);
  ASSERT_EQ(b.size(), 161u + 3 * 81);
  EXPECT_EQ(get_le(b, 4), 3);
  const std::string r0 = b.substr(161, 81);
  // "Road" and 44 NULs fill the 48-byte field, "A1" and 6 fill the next, and the two fields
  // without a value are 24 NULs.
  EXPECT_EQ(r0, " Road" + std::string(44, '\0') + "A1" + std::string(6, '\0') + std::string(24, '\0'));
  const std::string r1 = b.substr(161 + 81, 81);
  EXPECT_EQ(r1.substr(1, 48), std::string(47, 'x') + '\0');
  // The last byte of a field is kept for a NUL, so a width of 8 holds seven characters and the
  // eighth is lost.
  EXPECT_EQ(r1.substr(49, 8), std::string("1234567\0", 8));
  EXPECT_EQ(r1.substr(57, 8), std::string("7\0\0\0\0\0\0\0", 8));
  // A "|" inside a value of the list stays in its field.
  const std::string r2 = b.substr(161 + 2 * 81, 81);
  EXPECT_EQ(r2.substr(1, 4), std::string("a|b\0", 4));
  EXPECT_EQ(r2.substr(49, 2), std::string("c\0", 2));

  // The reader cuts a value at its first NUL, so the padding does not show up in what it returns.
  DbfReader in;
  in.set_filename(path);
  EXPECT_EQ(in.record_count(), 3);
  EXPECT_EQ(in.get_field_data(0, 2), "a|b");
  EXPECT_EQ(in.get_field_data(3, 1), "Red");
}

TEST(DbfWriter, LongNameIsCutToTenCharacters) {
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  DbfWriter dbf;
  dbf.set_filename(path);
  dbf.add_field("ABCDEFGHIJKL", 5, "C");
  dbf.finish();
  const std::string b = read_file_bytes(path);
  // Ten characters and a NUL fill the 11-byte name slot.
  EXPECT_EQ(b.substr(32, 11), std::string("ABCDEFGHIJ\0", 11));
}

TEST(DbfWriter, FieldAfterTheFirstRecordIsIgnored) {
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  DbfWriter dbf;
  dbf.set_filename(path);
  dbf.add_field("A", 4, "C");
  dbf.add_record(std::vector<std::string>{"v"});
  // Records already written have the old length, so a column added now would no longer match them.
  // The sizes below are those of field A alone: header 65, record 1 + 4.
  dbf.add_field("B", 4, "C");
  dbf.finish();
  const std::string b = read_file_bytes(path);
  EXPECT_EQ(b.size(), 65u + 5);
  EXPECT_EQ(b[64], 0x0D);
}

TEST(DbfWriter, NewNameCompletesTheOldTableAndKeepsTheFields) {
  TempDir dir;
  const std::string first = dir.file("a.dbf"), second = dir.file("b.dbf");
  // If the new table were appended to these bytes, the size check on the second file would fail.
  dir.write("b.dbf", "older contents that must go");
  DbfWriter dbf;
  dbf.set_filename(first);
  add_shapefile_fields(dbf);
  dbf.add_record(std::vector<std::string>{"one"});
  dbf.add_record(std::vector<std::string>{"two"});
  // Switching names completes the first file with its count of 2. The columns carry over without
  // new add_field calls, and the count starts again from zero.
  dbf.set_filename(second);
  dbf.add_record(std::vector<std::string>{"three"});
  dbf.finish();
  const std::string a = read_file_bytes(first), b = read_file_bytes(second);
  EXPECT_EQ(get_le(a, 4), 2);
  EXPECT_EQ(a.size(), 161u + 2 * 81);
  EXPECT_EQ(get_le(b, 4), 1);
  EXPECT_EQ(b.size(), 161u + 81);
  EXPECT_EQ(b.substr(162, 5), "three");
}

TEST(DbfWriter, DestructionCompletesTheHeader) {
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  {
    DbfWriter dbf;
    dbf.set_filename(path);
    add_shapefile_fields(dbf);
    for (int i = 0; i < 3; ++i) dbf.add_record(std::vector<std::string>{"x"});
  }
  // Read after the block because no finish is called: the destructor has to put the count into the
  // header.
  const std::string b = read_file_bytes(path);
  EXPECT_EQ(get_le(b, 4), 3);
  EXPECT_EQ(b.size(), 161u + 3 * 81);
}
