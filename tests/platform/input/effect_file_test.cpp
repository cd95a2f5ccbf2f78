/*
 * Feeds text to the effect file parser and files on disk to the reader, then checks the list of
 * effects and the error string each call leaves behind. Good text gives one entry of kind,
 * strength and length per effect line, in file order. A bad line fails the whole parse, and the
 * error gives its number counted from 1.
 */
#include <gtest/gtest.h>

#include "platform/input/effect_file.h"
#include "support/temp_dir.h"

namespace {

using input::EffectDesc;
using input::EffectKind;

TEST(EffectFile, ReadsEffectsInFileOrderSkippingCommentsAndBlankLines) {
    std::vector<EffectDesc> effects;
    std::string error;
    // The text mixes CRLF and LF endings, a tab, indented lines and a last line with no newline.
    // Strength 100 and 1 and length 1 and 10000 are accepted, so both ranges include their ends.
    ASSERT_TRUE(input::ParseEffectFile("# hit\r\n\n  rumble 80 250\r\nconstant\t100 1\n   # x\nsine 1 10000", effects, &error))
        << error;
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0], (EffectDesc{EffectKind::Rumble, 80, 250}));
    EXPECT_EQ(effects[1], (EffectDesc{EffectKind::Constant, 100, 1}));
    EXPECT_EQ(effects[2], (EffectDesc{EffectKind::Sine, 1, 10000}));
}

TEST(EffectFile, RejectsBadLinesNamingThem) {
    struct Case {
        // As a C string the text ends at its first zero byte, so the RIFF case reaches the parser
        // as six bytes.
        const char* text;
        const char* error;
    } cases[] = {
        {"rumble 80", "line 1: expected kind, strength and length"},
        {"rumble 80 250 9", "line 1: expected kind, strength and length"},
        {"\nshake 80 250", "line 2: unknown kind 'shake'"},
        {"rumble 0 250", "line 1: strength must be 1 to 100"},
        {"rumble 101 250", "line 1: strength must be 1 to 100"},
        {"rumble 8x 250", "line 1: strength must be 1 to 100"},
        {"rumble 80 0", "line 1: length must be 1 to 10000 ms"},
        {"rumble 80 10001", "line 1: length must be 1 to 10000 ms"},
        {"rumble 80 -5", "line 1: length must be 1 to 10000 ms"},
        {"RIFF\x04\x01\x00\x00", "line 1: expected kind, strength and length"},
    };
    for (const Case& c : cases) {
        // Starts with one entry to prove that a failed parse empties the caller's list.
        std::vector<EffectDesc> effects = {EffectDesc{}};
        std::string error;
        EXPECT_FALSE(input::ParseEffectFile(c.text, effects, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(effects.empty());
    }
}

TEST(EffectFile, MissingFileMeansNoEffectsAndNoError) {
    tvtest::TempDir dir;
    std::vector<EffectDesc> effects;
    std::string error;
    EXPECT_TRUE(input::ReadEffectFile(dir / "ForceFeedback//hittank.ffe", effects, &error));
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(error, "");
    dir.Write("ForceFeedback/HitTank.ffe", "sine 50 100\n");
    // The path differs from the written one in letter case and has a doubled slash, and must still
    // find the file.
    ASSERT_TRUE(input::ReadEffectFile(dir / "ForceFeedback//hittank.ffe", effects, &error));
    EXPECT_EQ(effects, (std::vector<EffectDesc>{{EffectKind::Sine, 50, 100}}));
}

TEST(EffectFile, ShippedHitEffectReads) {
    std::vector<EffectDesc> effects;
    std::string error;
    ASSERT_TRUE(input::ReadEffectFile(TV_SOURCE_DIR "/tools/make-data/forcefeedback/hittank.ffe", effects, &error)) << error;
    EXPECT_FALSE(effects.empty());
}

}  // namespace
