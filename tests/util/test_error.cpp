#include <gtest/gtest.h>

#include "util/Error.h"

namespace quillon {
namespace {

TEST(QuillonError, NamesWhereItHappened) {
  const QuillonError plain(err::TypeMismatch, "Quillon", "Type mismatch");
  EXPECT_STREQ(plain.what(), "Type mismatch (error 13)");

  const QuillonError at_line(err::TypeMismatch, "Quillon", "Type mismatch", ErrorLocation{"map.dxf", 12});
  EXPECT_STREQ(at_line.what(), "map.dxf, line 12: Type mismatch (error 13)");

  const QuillonError located = plain.located(ErrorLocation{"wells.shp", 0, 4});
  EXPECT_STREQ(located.what(), "wells.shp, record 4: Type mismatch (error 13)");
  EXPECT_EQ(located.number(), 13);
  EXPECT_EQ(located.source(), "Quillon");
  // What the error already knows is kept.
  EXPECT_EQ(at_line.located(ErrorLocation{"other.dxf", 99}).where().file, "map.dxf");
  EXPECT_EQ(at_line.located(ErrorLocation{"other.dxf", 99}).where().line, 12);
}

TEST(QuillonError, StandardTexts) {
  try {
    raise_error(err::Overflow, ErrorLocation{"a.cdf", 3}, "Colour");
    FAIL();
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), 6);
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

}  // namespace
}  // namespace quillon
