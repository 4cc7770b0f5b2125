/*
 * Checks how text is cut to a byte budget and how broken UTF-8 is repaired. A table of cases runs
 * through one parameterized test, which looks at the text, its size and its validity. A second
 * test asks the validity check and the repair directly.
 */
#include <gtest/gtest.h>

#include "progress/Utf8.h"

namespace {

struct CutCase {
  const char* label;
  std::string input;
  size_t maxBytes;
  std::string expected;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of CutCase.
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.label;
}

class Utf8CutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(Utf8CutTest, NeverSplitsACharacter) {
  const CutCase& c = GetParam();
  const std::string out = utf8::truncateBytes(c.input, c.maxBytes);
  EXPECT_EQ(out, c.expected);
  // The limit applies to the repaired text, which can be longer than the input: "ab\xFFcd" is 5
  // bytes going in and 7 coming out.
  EXPECT_LE(out.size(), c.maxBytes);
  EXPECT_TRUE(utf8::isValid(out));
}

// Each bad byte gets its own replacement character, so the cut-off E3 81 yields two. The literal
// after \xFF is split because "cd" would be read as more hex digits. Labels become test names and
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8CutTest,
    ::testing::Values(CutCase{"ShortAscii", "Rider", 15, "Rider"},
                      CutCase{"LongAscii", "ABCDEFGHIJKLMNOPQR", 15, "ABCDEFGHIJKLMNO"},
                      // 5 three-byte characters are 15 bytes exactly; a sixth is dropped whole.
                      CutCase{"ThreeByte", "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82",
                              15, "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82"},
                      // "abcdefghijkl" + a four-byte emoji = 16 bytes: the emoji goes.
                      CutCase{"FourByteAtEdge", "abcdefghijkl\xF0\x9F\x9A\xB2", 15, "abcdefghijkl"},
                      CutCase{"TwoByteAtEdge", "abcdefghijklmn\xC3\xA9", 15, "abcdefghijklmn"},
                      CutCase{"InvalidByteReplaced",
                              "ab\xFF"
                              "cd",
                              15,
                              "ab\xEF\xBF\xBD"
                              "cd"},
                      CutCase{"TruncatedSequence", "abc\xE3\x81", 15, "abc\xEF\xBF\xBD\xEF\xBF\xBD"},
                      CutCase{"Surrogate", "\xED\xA0\x80x", 15, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},
                      CutCase{"Overlong", "\xC0\xAF", 15, "\xEF\xBF\xBD\xEF\xBF\xBD"}, CutCase{"Empty", "", 15, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Utf8Test, ValidityOfWellFormedAndBrokenText) {
  EXPECT_TRUE(utf8::isValid("plain"));
  EXPECT_TRUE(utf8::isValid("\xF0\x9F\x9A\xB2 \xC3\xA9"));
  EXPECT_FALSE(utf8::isValid("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(utf8::isValid("\x80"));
  EXPECT_EQ(utf8::sanitize("\xF0\x9F\x9A\xB2"), "\xF0\x9F\x9A\xB2");
}

}  // namespace
