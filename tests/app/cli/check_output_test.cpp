#include "app/cli/check_output.h"

#include <string>

#include <gtest/gtest.h>

namespace pixanote {
namespace {

TEST(JsonString, EscapesWhatJsonMustAndKeepsValidUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string json;
    } cases[] = {
        {.name = "plain", .bytes = "wall.tga", .json = "\"wall.tga\""},
        {.name = "quote and backslash", .bytes = "a\"b\\c", .json = "\"a\\\"b\\\\c\""},
        {.name = "line breaks and tab", .bytes = "a\r\nb\tc", .json = "\"a\\r\\nb\\tc\""},
        {.name = "other C0 controls and DEL",
         .bytes = std::string("\x1b[2J\x01\x7f", 6),
         .json = "\"\\u001b[2J\\u0001\\u007f\""},
        {.name = "NUL", .bytes = std::string("a\0b", 3), .json = "\"a\\u0000b\""},
        {.name = "C1 control as UTF-8",
         .bytes = "\xc2\x9b"
                  "31m",
         .json = "\"\\u009b31m\""},
        {.name = "valid UTF-8 of two, three and four bytes",
         .bytes = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x82",
         .json = "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x82\""},
        {.name = "stray bytes", .bytes = "\x9b\xff\xc3", .json = "\"\\ufffd\\ufffd\\ufffd\""},
        {.name = "overlong and surrogate forms",
         .bytes = "\xc0\xaf\xed\xa0\x80",
         .json = "\"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonString(c.bytes), c.json);
    }
}

TEST(JsonFinding, NamesEveryFieldAndTheRuleOfAWarning) {
    EXPECT_EQ(JsonFinding({.kind = CheckFinding::Kind::Missing,
                           .descriptorPath = "/t/a.texture.txt",
                           .imagePath = "/t/a.bmp"}),
              "{\"type\":\"finding\",\"finding\":\"missing\",\"path\":\"/t/a.texture.txt\","
              "\"image\":\"/t/a.bmp\",\"detail\":\"\"}");
    EXPECT_EQ(JsonFinding({.kind = CheckFinding::Kind::Warning,
                           .descriptorPath = "/t/a.texture.txt",
                           .imagePath = "/t/a.bmp",
                           .detail = "3 x 4 pixels",
                           .rule = "size"}),
              "{\"type\":\"finding\",\"finding\":\"warning\",\"path\":\"/t/a.texture.txt\","
              "\"image\":\"/t/a.bmp\",\"detail\":\"3 x 4 pixels\",\"rule\":\"size\"}");
    EXPECT_EQ(JsonSummary({.images = 5, .missing = 1, .differing = 2, .refused = 0, .warnings = 3}),
              "{\"type\":\"summary\",\"images\":5,\"missing\":1,\"differing\":2,\"refused\":0,"
              "\"warnings\":3}");
}

TEST(GitHubCommand, EscapesPropertiesAndMessageAsTheRunnerReadsThem) {
    struct Case {
        const char* name;
        CheckFinding finding;
        std::string command;
    } cases[] = {
        {.name = "missing, below the current folder",
         .finding = {.kind = CheckFinding::Kind::Missing,
                     .descriptorPath = "/repo/t/a.texture.txt",
                     .imagePath = "/repo/t/a.bmp"},
         .command = "::error file=t/a.bmp,title=Pixanote::t/a.texture.txt: missing"},
        {.name = "a warning outside the current folder",
         .finding = {.kind = CheckFinding::Kind::Warning,
                     .descriptorPath = "/other/a.texture.txt",
                     .imagePath = "/other/a.bmp",
                     .detail = "3 x 4 pixels: the width is not a power of two",
                     .rule = "size"},
         .command = "::warning file=/other/a.bmp,title=Pixanote::/other/a.texture.txt: warning: "
                    "3 x 4 pixels: the width is not a power of two"},
        {.name = "a name with every character the runner reads its own way",
         .finding = {.kind = CheckFinding::Kind::Refused,
                     .descriptorPath = "/repo/50%,a:b\r\nc.texture.txt",
                     .imagePath = "/repo/50%,a:b\r\nc.tga",
                     .detail = "File not found : \"50%,a:b\r\nc.tga\""},
         .command = "::error file=50%25%2Ca%3Ab%0D%0Ac.tga,title=Pixanote::50%25,a:b%0D%0Ac."
                    "texture.txt: refused: File not found : \"50%25,a:b%0D%0Ac.tga\""},
        {.name = "a folder whose name only starts like the current one",
         .finding = {.kind = CheckFinding::Kind::Ok,
                     .descriptorPath = "/repository/a.texture.txt",
                     .imagePath = "/repository/a.bmp"},
         .command =
             "::notice file=/repository/a.bmp,title=Pixanote::/repository/a.texture.txt: ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitHubCommand(c.finding, "/repo"), c.command);
    }
}

TEST(RelativeTo, TakesOffTheCurrentFolderOnlyWhereThePathLiesBelowIt) {
    EXPECT_EQ(RelativeTo("/repo/t/a.bmp", "/repo"), "t/a.bmp");
    EXPECT_EQ(RelativeTo("/repo//t/a.bmp", "/repo"), "t/a.bmp");
    EXPECT_EQ(RelativeTo("/t/a.bmp", "/"), "t/a.bmp");
    EXPECT_EQ(RelativeTo("/repo", "/repo"), "/repo");
    EXPECT_EQ(RelativeTo("/repos/a.bmp", "/repo"), "/repos/a.bmp");
    EXPECT_EQ(RelativeTo("t/a.bmp", "/repo"), "t/a.bmp");
    EXPECT_EQ(RelativeTo("/repo/a.bmp", ""), "/repo/a.bmp");
}

TEST(CheckFormatOf, TakesTheThreeWordsExactly) {
    EXPECT_EQ(CheckFormatOf("text"), CheckFormat::Text);
    EXPECT_EQ(CheckFormatOf("json"), CheckFormat::Json);
    EXPECT_EQ(CheckFormatOf("github"), CheckFormat::GitHub);
    EXPECT_EQ(CheckFormatOf("JSON"), std::nullopt);
    EXPECT_EQ(CheckFormatOf(""), std::nullopt);
}

}  // namespace
}  // namespace pixanote
