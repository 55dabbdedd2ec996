/*
 * Pins the messages a QuillonError builds and the rules for the place it carries. The text is put
 * together from the location, the description and the number, and located() returns a copy whose
 * unknown parts are filled in, so a caller further up can add a file or record without overwriting
 * what was known lower down. Further tests hold the standard texts to their numbers and check
 * where a quoted line is cut.
 */
#include <gtest/gtest.h>

#include <set>

#include "util/Error.h"

namespace quillon {
namespace {

TEST(QuillonError, NamesWhereItHappened) {
  const QuillonError plain(err::TypeMismatch, "Quillon", "Type mismatch");
  EXPECT_STREQ(plain.what(), "Type mismatch (error 13)");

  const QuillonError at_line(err::TypeMismatch, "Quillon", "Type mismatch", ErrorLocation{"map.dxf", 12});
  EXPECT_STREQ(at_line.what(), "map.dxf, line 12: Type mismatch (error 13)");

  // The second value is the line, and zero leaves it out of the text; the third is the record.
  const QuillonError located = plain.located(ErrorLocation{"wells.shp", 0, 4});
  EXPECT_STREQ(located.what(), "wells.shp, record 4: Type mismatch (error 13)");
  EXPECT_EQ(located.number(), 13);
  EXPECT_EQ(located.source(), "Quillon");
  // What the error already knows is kept.
  EXPECT_EQ(at_line.located(ErrorLocation{"other.dxf", 99}).where().file, "map.dxf");
  EXPECT_EQ(at_line.located(ErrorLocation{"other.dxf", 99}).where().line, 12);
}

TEST(QuillonError, RecordsCountFromOneAndZeroIsUnknown) {
  const QuillonError first(err::InvalidFileFormat, "ShapeRecordReader", "bad", ErrorLocation{"a.shp", 0, 1, 100});
  EXPECT_STREQ(first.what(), "a.shp, record 1, byte 100: bad (error 321)");
  const QuillonError unknown(err::InvalidFileFormat, "ShapeRecordReader", "bad", ErrorLocation{"a.shp", 0, 0, 0});
  // A zero record is left out, but a zero byte is printed, being the start of the file.
  EXPECT_STREQ(unknown.what(), "a.shp, byte 0: bad (error 321)");
  // Record 0 counts as not known, so located() may fill in 7.
  EXPECT_EQ(unknown.located(ErrorLocation{"b.shp", 0, 7}).where().record, 7);
}

TEST(QuillonError, ADescriptionThatNamesItsFileIsNotPrefixedAgain) {
  const QuillonError e(err::InputPastEndOfFile, "ShapeRecordReader",
                       "d/tgre.shp ends at byte 300, inside record 1 (its index gives 6864 bytes)",
                       ErrorLocation{"d/tgre.shp", 0, 1, 100});
  EXPECT_STREQ(e.what(), "d/tgre.shp ends at byte 300, inside record 1 (its index gives 6864 bytes) (error 62)");
  // Leaving the prefix out touches the text only; the record can still be read from where().
  EXPECT_EQ(e.where().record, 1);
  // Another file's name at the start does not count.
  const QuillonError other(err::FileNotFound, "ShapefileReader", "d/tgre.shx is missing", ErrorLocation{"d/tgre.shp"});
  EXPECT_STREQ(other.what(), "d/tgre.shp: d/tgre.shx is missing (error 53)");
}

TEST(QuillonError, StandardTexts) {
  try {
    // raise_error must throw; FAIL catches a plain return. The detail follows the standard text
    // after a colon.
    raise_error(err::Overflow, "CdfReader", ErrorLocation{"a.cdf", 3}, "Colour");
    FAIL();
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), 6);
    EXPECT_EQ(e.source(), "CdfReader");
    EXPECT_EQ(e.description(), "Overflow: Colour");
    EXPECT_EQ(e.where().line, 3);
  }
  EXPECT_EQ(standard_error_text(err::SubscriptOutOfRange), "Subscript out of range");
  EXPECT_EQ(standard_error_text(err::InputPastEndOfFile), "Input past end of file");
  EXPECT_EQ(standard_error_text(err::ByteOrder), "Byte order must be Intel or Motorola");
  EXPECT_EQ(standard_error_text(err::FileNameNotEntered), "File Name not yet entered");
  EXPECT_EQ(err::NoFormatHandler, 50002);
  EXPECT_EQ(standard_error_text(err::NoFormatHandler), "No reader or writer for the format");
}

TEST(QuillonError, EveryNumberHasItsOwnText) {
  const int numbers[] = {err::Overflow,        err::SubscriptOutOfRange, err::TypeMismatch,  err::UserInterrupt,
                         err::FileNotFound,    err::FileAlreadyExists,   err::InputPastEndOfFile, err::BadRecordNumber,
                         err::FileAccess,      err::InvalidFileFormat,   err::ByteOrder,     err::FileNameNotEntered};
  std::set<int> seen_numbers;
  std::set<std::string> seen_texts;
  for (int n : numbers) {
    EXPECT_TRUE(seen_numbers.insert(n).second) << n;
    EXPECT_TRUE(seen_texts.insert(standard_error_text(n)).second) << n << ": " << standard_error_text(n);
  }
  // A number without an entry must not borrow one of the texts listed above.
  EXPECT_EQ(seen_texts.count(standard_error_text(0)), 0u);
}

// A line quoted in a message keeps its first 80 characters, never half of a UTF-8 character.
TEST(QuotedExcerpt, CutsAfterEightyCharacters) {
  // The limit counts bytes: 79 letters and a two-byte é would end at byte 81, so the é goes as a
  // whole; 78 letters and the é fill 80 exactly, and it stays.
  struct Case {
    std::string text, quoted;
  } cases[] = {
      {"", "\"\""},
      {std::string(80, 'a'), "\"" + std::string(80, 'a') + "\""},
      {std::string(81, 'a'), "\"" + std::string(80, 'a') + "...\""},
      {std::string(79, 'a') + "\xC3\xA9" + "z", "\"" + std::string(79, 'a') + "...\""},
      {std::string(78, 'a') + "\xC3\xA9" + "z", "\"" + std::string(78, 'a') + "\xC3\xA9...\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted_excerpt(c.text), c.quoted) << c.text.size();
}

}  // namespace
}  // namespace quillon
