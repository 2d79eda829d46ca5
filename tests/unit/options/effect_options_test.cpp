/*
 * Checks how the effect options are read from their ini file and when that file is rewritten.
 * Small helpers assemble file texts from lines, a table of cases runs Load and then LoadOrCreate
 * on each text, and the results are compared field by field. Load alone reports whether the file
 * is valid; LoadOrCreate also decides which values are in force and replaces an invalid or absent
 * file with the default one. The tests work on real files inside a WorkingFolder, which has to
 * exist before anything is written or read.
 */
#include "options/effect_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "save/crc32.h"
#include "support/working_folder.h"

namespace {

// Filled by position in the tables below, so the order of the fields must stay in step with Of and
// with every brace list.
struct Values {
    int32_t enable, boostTail, glare, blur, spark, smoke, modification, fog;
};
constexpr Values kDefaults = {0, 4, 3, 2, 3, 3, 2, 2};

Values Of(const CEffectOptionEx& o) {
    return {o.enable, o.boostTail, o.glare, o.blur, o.spark, o.smoke, o.modification, o.fog};
}

void ExpectValues(const CEffectOptionEx& o, const Values& v, const std::string& what) {
    const Values got = Of(o);
    EXPECT_EQ(got.enable, v.enable) << what;
    EXPECT_EQ(got.boostTail, v.boostTail) << what;
    EXPECT_EQ(got.glare, v.glare) << what;
    EXPECT_EQ(got.blur, v.blur) << what;
    EXPECT_EQ(got.spark, v.spark) << what;
    EXPECT_EQ(got.smoke, v.smoke) << what;
    EXPECT_EQ(got.modification, v.modification) << what;
    EXPECT_EQ(got.fog, v.fog) << what;
}

// Each line gets the ending, the last one included. A line that itself contains \n becomes two
// lines, which the cases use to slip in extra or blank lines without shifting the key indices.
std::string Join(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

const std::vector<std::string> kAllKeys = {"ENABLE=1", "BOOSTTAIL=2", "GLARE=2",
                                           "BLUR=1",   "SPARK=2",     "SMOKE=1",
                                           "MODIFICATION=1", "FOG=1"};

// Takes a copy, so kAllKeys stays intact. Apply Replace before this: the inserted header moves
// every key up by one.
std::vector<std::string> Section(std::vector<std::string> keys) {
    keys.insert(keys.begin(), "[SECTION]");
    keys.push_back("[/SECTION]");
    return keys;
}

std::vector<std::string> Replace(std::vector<std::string> keys, size_t index, std::string line) {
    keys[index] = std::move(line);
    return keys;
}

// A valid file is left as it is on disk, even when its effects are switched off; an invalid one is
// overwritten with the defaults.
TEST(EffectOptions, FilesGiveTheirValuesOrTheDefaultsAndAFreshFile) {
    struct Case {
        const char* what;
        std::string file;  // empty: no file
        bool valid;
        Values loaded;  // after Load
        Values inForce; // after LoadOrCreate
    };
    const Values given = {1, 2, 2, 1, 2, 1, 1, 1};
    // With ENABLE=0 the file is valid and Load returns its values, but LoadOrCreate puts the
    // defaults in force.
    const Values disabled = {0, 2, 2, 1, 2, 1, 1, 1};
    auto header = std::vector<std::string>{"# comment", "#"};
    auto withHeader = [&](std::vector<std::string> body) {
        body.insert(body.begin(), header.begin(), header.end());
        return body;
    };
    // A key that is absent or not a plain number makes the whole file invalid. A number beyond its
    // range does not: GLARE=5 and SPARK=99999999999 each turn into 0 and the other keys keep their
    // values. The case with a blank line in the section fails because the blank takes the place of
    // BLUR, not because blank lines are refused; later cases add blanks and stay valid.
    const Case cases[] = {
        {"no file", "", false, kDefaults, kDefaults},
        {"all keys", Join(withHeader(Section(kAllKeys))), true, given, given},
        {"CRLF line ends", Join(Section(kAllKeys), "\r\n"), true, given, given},
        {"enable 0", Join(Section(Replace(kAllKeys, 0, "ENABLE=0"))), true, disabled, kDefaults},
        {"no FOG", Join(Section(std::vector<std::string>(kAllKeys.begin(), kAllKeys.end() - 1))),
         false, kDefaults, kDefaults},
        {"blank line in the section",
         Join(Section(Replace(kAllKeys, 3, ""))), false, kDefaults, kDefaults},
        {"bad number", Join(Section(Replace(kAllKeys, 2, "GLARE=x"))), false, kDefaults,
         kDefaults},
        {"negative value", Join(Section(Replace(kAllKeys, 5, "SMOKE=-1"))), false, kDefaults,
         kDefaults},
        {"too large", Join(Section(Replace(kAllKeys, 2, "GLARE=5"))), true,
         {1, 2, 0, 1, 2, 1, 1, 1}, {1, 2, 0, 1, 2, 1, 1, 1}},
        {"huge", Join(Section(Replace(kAllKeys, 4, "SPARK=99999999999"))), true,
         {1, 2, 2, 1, 0, 1, 1, 1}, {1, 2, 2, 1, 0, 1, 1, 1}},
        {"section never closed", Join(withHeader({"[SECTION]"})) + Join(kAllKeys), false,
         kDefaults, kDefaults},
        {"later line wins", Join(Section(Replace(kAllKeys, 1, "BOOSTTAIL=3\nBOOSTTAIL=2"))), true,
         given, given},
        {"GLAREX= is not GLARE=", Join(Section(Replace(kAllKeys, 2, "GLARE=2\nGLAREX=1"))), true,
         given, given},
        {"keys before the section are ignored",
         "GLARE=1\n" + Join(Section(Replace(kAllKeys, 2, "# no glare"))), false, kDefaults,
         kDefaults},
        {"nothing after the end is read", Join(Section(kAllKeys)) + "FOG=2\n", true, given, given},
        {"comment inside the section", Join(Section(Replace(kAllKeys, 1, "#\nBOOSTTAIL=2"))),
         true, given, given},
        {"blank lines before, inside and after the section",
         '\n' + Join(Section(Replace(kAllKeys, 4, "SPARK=2\n\n\r"))) + "\n\r\n", true, given,
         given},
        {"a hand-edited file with a blank line between its switches",
         Join(withHeader(Section(Replace(Replace(kAllKeys, 0, "ENABLE=1\n"), 2, "GLARE=3"))),
              "\r\n"),
         true, {1, 2, 3, 1, 2, 1, 1, 1}, {1, 2, 3, 1, 2, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a file written by one case cannot be loaded by the next.
        WorkingFolder folder;
        if (!c.file.empty()) WorkingFolder::Write(kEffectOptionsFileName, c.file);
        CEffectOptionEx options{};
        EXPECT_EQ(options.Load(), c.valid) << c.what;
        ExpectValues(options, c.loaded, std::string(c.what) + " (loaded)");

        options.LoadOrCreate();
        ExpectValues(options, c.inForce, std::string(c.what) + " (in force)");
        CEffectOptionEx defaults{};
        defaults.SetDefaults();
        // Read after LoadOrCreate. Comparing with Format ties the rewritten file to the defaults
        // without repeating its text here.
        EXPECT_EQ(WorkingFolder::Read(kEffectOptionsFileName),
                  c.valid ? c.file : defaults.Format())
            << c.what;
    }
}

// A file that cannot be written is said on stderr and the game goes on with the defaults.
TEST(EffectOptions, AFileThatCannotBeWrittenGivesItsLine) {
    WorkingFolder folder;
    // A directory under the file's name makes opening it for writing fail, and the entry inside
    // keeps it from being removed as an empty directory.
    std::filesystem::create_directories(std::string(kEffectOptionsFileName) + "/inside");
    CEffectOptionEx options{};
    testing::internal::CaptureStderr();
    options.LoadOrCreate();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "effectOptionEx.ini cannot be written: Is a directory\n");
    ExpectValues(options, kDefaults, "in force");
    EXPECT_TRUE(std::filesystem::is_directory(kEffectOptionsFileName));
}

// The file as the game has always written it: a CP932 header and CRLF line ends.
TEST(EffectOptions, DefaultFileIsWrittenByteForByte) {
    WorkingFolder folder;
    CEffectOptionEx options{};
    options.LoadOrCreate();
    // The file is checked in three ways: its first 11 bytes, its exact tail, and then size and
    // CRC, which cover the header text in between.
    const std::string file = WorkingFolder::Read(kEffectOptionsFileName);
    // "# ■□ 拡張" in CP932.
    EXPECT_EQ(file.substr(0, 11), "# \x81\xa1\x81\xa0 \x8a\x67\x92\xa3");
    const std::string tail =
        "#\r\n[SECTION]\r\nENABLE=0\r\nBOOSTTAIL=4\r\nGLARE=3\r\nBLUR=2\r\nSPARK=3\r\nSMOKE=3\r\n"
        "MODIFICATION=2\r\nFOG=2\r\n[/SECTION]\r\n";
    // Must stop the test here: with a shorter file the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(file.size(), tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
    EXPECT_EQ(file.size(), 1747u);
    EXPECT_EQ(Crc32(file.data(), file.size()), 0xBA54EFA7u);
}

TEST(EffectOptions, TheInstanceStartsWithTheDefaults) {
    ExpectValues(GetEffectOptionEx(), kDefaults, "first use");
    // Both calls must return the same object, so that a change made through one reference is seen
    // by all users.
    EXPECT_EQ(&GetEffectOptionEx(), &GetEffectOptionEx());
}

}  // namespace
