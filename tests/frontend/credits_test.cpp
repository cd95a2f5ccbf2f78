/*
 * Samples CreditsPage at times on both sides of its page changes and compares the first line and
 * the line count with the expected page.
 */
#include "frontend/credits.h"

#include <gtest/gtest.h>

namespace {

// The first page starts just after 1 s, so 1.0 is still empty and 1.001 is not, while at exactly
// 10 s the second page already shows. The last page has no end.
TEST(CreditsTest, EachWindowOfTimeShowsItsPage) {
    struct Case {
        float seconds;
        const char* first;  // the page's first line; null for none
        size_t lines;
    } cases[] = {
        {0, nullptr, 0},
        {1.0f, nullptr, 0},
        {1.001f, "Tarvok Virudi 1.0b", 6},
        {9.999f, "Tarvok Virudi 1.0b", 6},
        {10.0f, "Programming:", 13},
        {20.0f, "Level Design:", 7},
        {25.0f, "Press ESC to exit.", 1},
        {30.0f, "ESC is the button above 1 and next to F1...", 1},
        {44.9f, "You're so dumb, you stare at an orange juice can for hours,", 2},
        {59.9f, "You're so stupid, you think Taco Bell is a", 2},
        {60.0f, "Nah just kidding! No harm done right? See you soon!", 2},
        {100000.0f, "Nah just kidding! No harm done right? See you soon!", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        std::span<const CreditLine> page = CreditsPage(c.seconds);
        // Stops on a wrong size, so page[0] below is read only from a page that has lines.
        ASSERT_EQ(page.size(), c.lines);
        if (c.first) {
            EXPECT_EQ(page[0].text, c.first);
        }
    }
    // The first page ends with how to leave, the last with a plea.
    EXPECT_EQ(CreditsPage(5).back().text, "Press escape to exit the game");
    EXPECT_EQ(CreditsPage(5).back().y, 0.05f);
    EXPECT_EQ(CreditsPage(60).back().text, "(seriously, press Escape)");
    EXPECT_EQ(CreditsPage(60).back().size, 0.03f);
}

}  // namespace
