#include <gtest/gtest.h>

#include "platform/os/message_box.h"

namespace {

TEST(MessageBox, HeadlessBoxesReachTheHookAndStderrWithoutWaiting) {
    std::vector<std::string> seen;
    auto previous = os::SetMessageBoxHook([&](const std::string& caption, const std::string& text, os::MessageIcon icon) {
        seen.push_back(caption + "|" + text + "|" + std::to_string(int(icon)));
    });
    ::testing::internal::CaptureStderr();
    os::MessageBox("Tarvok", "Cannot open GameSettings.txt", os::MessageIcon::Error);
    std::string err = ::testing::internal::GetCapturedStderr();
    os::SetMessageBoxHook(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Tarvok|Cannot open GameSettings.txt|0");
    EXPECT_NE(err.find("Cannot open GameSettings.txt"), std::string::npos);
}

// A long message is broken into lines that fit the screen: at spaces where it can, within a word
// only where a word alone is too long, and its own line breaks are kept.
TEST(MessageBox, LongTextsWrapWithinTheColumns) {
    struct Case {
        std::string text;
        size_t columns;
        std::string wrapped;
    } cases[] = {
        {"Cannot open GameSettings.txt", 40, "Cannot open GameSettings.txt"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"one two\nthree four five", 10, "one two\nthree four\nfive"},
        {"abcdefghijkl mn", 5, "abcde\nfghij\nkl mn"},
        {"trailing   spaces   between", 10, "trailing\nspaces\nbetween"},
        {"", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(os::WrapMessageText(c.text, c.columns), c.wrapped);
    }
    // The tuning file's message of a damaged file fits a screen 800 pixels wide.
    const std::string message =
        "Cannot read Maps//a-rather-long-map-name.map.txt: line 27: \"x\" is not a whole number (the reload of weapon "
        "7).\nThe built-in tuning values are used.";
    const size_t columns = os::MessageColumns(800);
    EXPECT_GE(columns, 40u);
    EXPECT_LE(columns * 8 + 100, 800u);  // a character of the box's font is at most 8 pixels wide
    std::string line;
    for (char c : os::WrapMessageText(message, columns) + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        EXPECT_LE(line.size(), columns) << line;
        line.clear();
    }
}

}  // namespace
