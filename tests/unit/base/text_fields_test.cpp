/*
 * Checks the helpers that split a line into fields, read the first number in a text and cut off a
 * file extension. The splitting tests go through Split, which turns the fixed field array and its
 * count into a vector that can be compared whole.
 */
#include "base/text_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns no fields when the line is refused. A line of delimiters alone also gives none but
// succeeds, so a caller that must tell the two apart passes ok.
std::vector<std::string> Split(const std::string& line, char delimiter, bool* ok = nullptr) {
    TextFields fields;
    int count = -1;
    const bool result = twAnalyzeStr(line.c_str(), fields, count, delimiter);
    if (ok) *ok = result;
    if (!result) return {};
    return std::vector<std::string>(fields, fields + count);
}

TEST(TextFieldsTest, AnalyzeStrSplitsAtTheDelimiterAndTabs) {
    struct Case {
        std::string line;
        char delimiter;
        std::vector<std::string> fields;
    };
    // Runs of delimiters make no empty fields, tabs split whatever the delimiter is, and a newline
    // ends the line, so "third" is not read.
    const Case cases[] = {
        {"12.3.45.6", '.', {"12", "3", "45", "6"}},
        {",,a,,b,", ',', {"a", "b"}},
        {"a\tb c", ' ', {"a", "b", "c"}},
        {"  lead  and trail  ", ' ', {"lead", "and", "trail"}},
        {"x, y,", ' ', {"x", "y"}},  // one trailing comma off each field
        {"a,, b", ' ', {"a,", "b"}},
        {"first second\nthird", ' ', {"first", "second"}},
        {"\t \t", ' ', {}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(Split(c.line, c.delimiter, &ok), c.fields) << c.line;
        EXPECT_TRUE(ok) << c.line;
    }
}

TEST(TextFieldsTest, AnalyzeStrRefusesEmptyLinesAndTooManyFields) {
    bool ok = true;
    Split("", ' ', &ok);
    EXPECT_FALSE(ok);

    std::string line;
    for (int i = 0; i < kMaxTextFields; ++i) line += std::to_string(i) + " ";
    // Without its last space the line holds exactly the greatest number of fields, which is still
    // accepted. One more field below tips it over.
    line.pop_back();
    EXPECT_EQ(Split(line, ' ', &ok).size(), size_t(kMaxTextFields));
    EXPECT_TRUE(ok);

    testing::internal::CaptureStderr();
    Split(line + " 32", ' ', &ok);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, "erorr::twAnalyzeStr()\n文字列が処理限界を超えました！！\n");
}

TEST(TextFieldsTest, AnalyzeStrCutsLongFieldsAtTheirSize) {
    const std::string longField(300, 'q');
    const std::vector<std::string> fields = Split(longField + ".next", '.');
    ASSERT_EQ(fields.size(), 2u);
    // One place in the field is kept for the terminating zero. The surplus characters are dropped
    // and do not spill into the next field.
    EXPECT_EQ(fields[0], std::string(kTextFieldSize - 1, 'q'));
    EXPECT_EQ(fields[1], "next");
}

TEST(TextFieldsTest, ParseFirstNumberReadsFromTheFirstDigitOrMinus) {
    EXPECT_DOUBLE_EQ(ParseFirstNumber("x-12.5y"), -12.5);
    EXPECT_DOUBLE_EQ(ParseFirstNumber("port 2300"), 2300.0);
    EXPECT_DOUBLE_EQ(ParseFirstNumber("192"), 192.0);
    EXPECT_DOUBLE_EQ(ParseFirstNumber("no number"), 0.0);
    EXPECT_DOUBLE_EQ(ParseFirstNumber("a-b"), 0.0);  // a minus sign with nothing to read
    EXPECT_DOUBLE_EQ(ParseFirstNumber(""), 0.0);
}

TEST(TextFieldsTest, StripExtensionCutsAtTheLastDot) {
    // The name is an array of its own because the cut is made in place, which a string literal
    // does not allow.
    char name[] = "road.tex.png";
    EXPECT_TRUE(StripExtension(name));
    EXPECT_STREQ(name, "road.tex");
    char plain[] = "ROAD";
    EXPECT_FALSE(StripExtension(plain));
    EXPECT_STREQ(plain, "ROAD");
}

}  // namespace
