/*
 * Parses short INI texts into an IniFile and compares what Serialize gives back, so each rule for
 * keeping, trimming or dropping a line shows in one expected text. The Find and Read calls look
 * entries up without regard to case, and the Write calls change the parsed file before it is
 * serialized again. Serialized lines end in CR LF, with a blank line after each section.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

namespace pixanote {
namespace {

using namespace std::string_literals;

// Blanks around a header, a name and a value go, and so does the control character at the end of
// "just text". An entry splits at its first "=", so "a=b=c" is "a" with the value "b=c". "[half"
// lacks its bracket and stays a plain line of the section above it, while "[]" opens a section
// with an empty name.
TEST(IniFile, KeepsSectionsEntriesAndOtherLinesAndDropsTheRest) {
    IniFile file = IniFile::Parse(
        "stray=line above every header\r\n"
        "; a comment\r\n"
        "  [ Custom Stuff ]  \r\n"
        "\t  \r\n"
        "  key  =  some value  \r\n"
        "   ; indented comment\r\n"
        "a=b=c\r\n"
        "=no name\r\n"
        "just text \x01\r\n"
        "[half\r\n"
        "\"quoted\" = \"kept\"\r\n"
        "[]\r\n"
        "x=\r\n");
    EXPECT_EQ(file.Serialize(),
              "[Custom Stuff]\r\n"
              "key=some value\r\n"
              "a=b=c\r\n"
              "=no name\r\n"
              "just text\r\n"
              "[half\r\n"
              "\"quoted\"=\"kept\"\r\n"
              "\r\n"
              "[]\r\n"
              "x=\r\n"
              "\r\n");
    EXPECT_EQ(file.FindValue("custom stuff", "KEY"), "some value");
    EXPECT_EQ(file.FindValue("Custom Stuff", "a"), "b=c");
    EXPECT_EQ(file.FindValue("Custom Stuff", "\"quoted\""), "\"kept\"");
    EXPECT_EQ(file.FindValue("", "x"), "");
    // A line without "=" survives in the text but is no entry, so the lookup gives no value at
    // all; "x=" above does give one, an empty string.
    EXPECT_FALSE(file.FindValue("Custom Stuff", "just text"));
    EXPECT_FALSE(file.FindValue("Custom Stuff", "stray"));
    EXPECT_FALSE(file.FindValue("Missing", "key"));
}

TEST(IniFile, EndsLinesAtCrLfLoneCrOrLoneLf) {
    // The last text mixes the endings: its extra lone CR and its LF before a CR LF make blank
    // lines, which are dropped like any others.
    const char* texts[] = {
        "[S]\r\na=1\r\nb=2\r\n",
        "[S]\ra=1\rb=2",
        "[S]\na=1\nb=2\n",
        "[S]\r\n\ra=1\n\r\nb=2",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(IniFile::Parse(text).Serialize(), "[S]\r\na=1\r\nb=2\r\n\r\n");
    }
}

TEST(IniFile, ANulByteEndsTheText) {
    // The s suffix keeps the bytes after the NUL in the string; a plain literal would be cut there
    // before Parse saw it, and the test would prove nothing.
    const std::string text = "[S]\r\na=1\r\nb=2\0\r\nc=3\r\n[T]\r\n"s;
    IniFile file = IniFile::Parse(text);
    EXPECT_EQ(file.Serialize(), "[S]\r\na=1\r\nb=2\r\n\r\n");
}

TEST(IniFile, DuplicatesStaySeparateAndTheLastIsFoundAndChanged) {
    IniFile file = IniFile::Parse(
        "[Opt]\r\nk=1\r\nk=2\r\n"
        "[opt]\r\nK=3\r\nk=4\r\nother=x\r\n");
    // Both headers match "OPT", and the last "k" of the last one wins: 4, not 1, 2 or 3. The
    // writes below go to that same section, and a new entry lands at its end.
    EXPECT_EQ(file.ReadInteger("OPT", "k", 0), 4);
    file.WriteInteger("Opt", "k", 5);
    file.WriteString("Opt", "new", "n");
    EXPECT_EQ(file.Serialize(),
              "[Opt]\r\nk=1\r\nk=2\r\n\r\n"
              "[opt]\r\nK=3\r\nk=5\r\nother=x\r\nnew=n\r\n\r\n");
}

TEST(IniFile, WritingKeepsTheFilesHeaderAndUsesTheProgramsEntryName) {
    IniFile file = IniFile::Parse("[options]\r\ndoBMPs = 0\r\n");
    EXPECT_FALSE(file.ReadBool("Options", "DoBMPs", true));
    // Writing the value that is already there still rewrites the line, from "doBMPs = 0" to
    // "DoBMPs=0", while the header stays "[options]".
    file.WriteBool("Options", "DoBMPs", false);
    file.WriteBool("Options", "DoJPGs", true);
    file.WriteInteger("Position", "Left", -50);
    EXPECT_EQ(file.Serialize(),
              "[options]\r\nDoBMPs=0\r\nDoJPGs=1\r\n\r\n"
              "[Position]\r\nLeft=-50\r\n\r\n");
}

TEST(IniFile, MissingEntriesAndMalformedNumbersGiveTheDefault) {
    IniFile file = IniFile::Parse("[P]\r\nLeft=12px\r\nVersion=\r\n");
    EXPECT_EQ(file.ReadInteger("P", "Left", 200), 200);
    EXPECT_EQ(file.ReadInteger("P", "Top", 100), 100);
    EXPECT_EQ(file.ReadInteger("Q", "Left", 7), 7);
    EXPECT_TRUE(file.ReadBool("P", "Left", true));
    // An entry that is present but empty is a valid string, so the default serves only for a
    // missing one; a number read from "12px" falls back as well.
    EXPECT_EQ(file.ReadString("P", "Version", "1.01"), "");
    EXPECT_EQ(file.ReadString("P", "Missing", "1.01"), "1.01");
    EXPECT_EQ(IniFile::Parse("").Serialize(), "");
}

}  // namespace
}  // namespace pixanote
