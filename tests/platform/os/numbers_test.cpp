/*
 * Pins down two ways of reading numbers and one of writing them. ParseInt and ParseFloat accept a
 * text only when all of it is the number, while AtoI and AtoF read as far as they can and fall
 * back to 0. Formatting and reading must both keep the decimal point whatever locale the process
 * has set.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/os/numbers.h"

namespace {

TEST(Numbers, WholeTextParses) {
    struct IntCase {
        const char* text;
        bool ok;
        int value;
    } ints[] = {{"0", true, 0},     {"-17", true, -17}, {"+5", true, 5},  {"12x", false, 0},
                {" 1", false, 0},   {"", false, 0},     {"+-1", false, 0}, {"99999999999", false, 0},
                {"2147483647", true, 2147483647}};
    for (const IntCase& c : ints) {
        // The value is compared only after a success, so what a failed parse leaves in v is not
        // fixed here.
        int v = -1;
        EXPECT_EQ(os::ParseInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    } floats[] = {{"1.1", true, 1.1f}, {"-0.5", true, -0.5f}, {"3", true, 3.0f}, {"1e3", true, 1000.0f},
                  {"1,5", false, 0},   {"abc", false, 0},     {"1.0 ", false, 0}};
    for (const FloatCase& c : floats) {
        float v = -1;
        EXPECT_EQ(os::ParseFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Numbers, AtoIAndAtoFBehaveLikeTheCLibrary) {
    // "1.5e2x" gives 1 as an integer, which stops at the point, and 150 as a double, which stops
    // at the x. Integers out of range clamp to the nearest limit.
    struct Case {
        const char* text;
        int i;
        double f;
    } cases[] = {{"", 0, 0},           {"  42abc", 42, 42},  {"-7", -7, -7},         {"0.87b", 0, 0.87},
                 {"1.5e2x", 1, 150},   {"abc", 0, 0},        {"+3.25", 3, 3.25},     {"--1", 0, 0},
                 {"99999999999", 2147483647, 99999999999.0}, {"-99999999999", -2147483647 - 1, -99999999999.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(os::AtoI(c.text), c.i) << c.text;
        EXPECT_DOUBLE_EQ(os::AtoF(c.text), c.f) << c.text;
    }
    EXPECT_TRUE(std::isinf(os::AtoF("1e999")));
}

TEST(Numbers, FormattingIgnoresTheUserLocale) {
    EXPECT_EQ(os::FormatC("%f", 0.08), "0.080000");
    EXPECT_EQ(os::FormatC("Keyb%d %d button", 1, 12), "Keyb1 12 button");
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    // Copied at once, since later setlocale calls may overwrite the string returned.
    std::string saved = setlocale(LC_ALL, nullptr);
    for (const char* l : locales) {
        // Locales not installed on this machine are passed over.
        if (!setlocale(LC_ALL, l)) continue;
        EXPECT_EQ(os::FormatC("%.2f", 1.5), "1.50") << l;
        EXPECT_DOUBLE_EQ(os::AtoF("1.5"), 1.5) << l;
    }
    setlocale(LC_ALL, saved.c_str());
}

}  // namespace
