// Key names, the key latches and typing through them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/input/key_latches.h"
#include "shell/input/key_names.h"
#include "shell/input/text_entry.h"

namespace {

constexpr int kA = 0x1E, kB = 0x30, kOne = 0x02, kMinus = 0x0C, kLeftShift = 0x2A, kRightShift = 0x36;
constexpr int kBackspace = 0x0E;

// The longest name allowed is 17 characters, the eighteenth byte being the terminator. Codes
// outside 0 to 255 get the fallback name too.
TEST(KeyNames, EveryCodeHasANameThatFitsEighteenBytes) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {0x01, "escape"}, {0x1C, "return/enter"}, {0x29, "accent grave"}, {0x2B, "\\"}, {0x53, "numpad ."},
        {0x56, "< > |"},  {0x7E, "numpad ."},     {0x9D, "right ctrl"},   {0xB3, "numpad ."}, {0xCF, "end"},
        {0xDC, "right windows key"}, {0xEA, "web back"}, {0xED, "media select"},
        {0x00, "some unknown key"}, {0x54, "some unknown key"}, {0xFF, "some unknown key"},
        {-1, "some unknown key"}, {256, "some unknown key"},
    };
    for (const Case& c : cases) EXPECT_STREQ(KeyName(c.code), c.name) << std::hex << c.code;
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const char* name = KeyName(code);
        EXPECT_LE(std::strlen(name), 17u) << code;
        if (std::strcmp(name, "some unknown key") != 0) ++named;
    }
    EXPECT_EQ(named, 144);  // the DirectInput names and web back
}

// held and counter carry the key's state from one frame to the next, so the same arrays go into
// each call. The key is down for frames 1 to 40: it repeats on the press, then at 1 + 17 = 18 and
// 18 + 17 = 35; the next would be 52.
TEST(KeyLatches, HeldKeyRepeatsEverySeventeenthFrameAndReleasesOnce) {
    input::KeyState keys{}, held{}, released{}, repeat{};
    std::array<int, 256> counter{};
    std::vector<int> repeats;
    int releases = 0;
    for (int frame = 1; frame <= 42; ++frame) {
        keys[kA] = frame <= 40 ? input::kKeyDown : 0;
        UpdateKeyLatches(keys, held, released, repeat, counter);
        if (repeat[kA]) repeats.push_back(frame);
        if (released[kA]) {
            ++releases;
            // Clearing it here makes frame 42 a check that a key already up does not latch again.
            released[kA] = 0;  // the reader takes it
        }
    }
    EXPECT_EQ(repeats, (std::vector<int>{1, 18, 35}));
    EXPECT_EQ(releases, 1);

    // A press after the release repeats at once again.
    keys[kA] = input::kKeyDown;
    UpdateKeyLatches(keys, held, released, repeat, counter);
    EXPECT_TRUE(repeat[kA]);
}

// Sets the latches by hand instead of running UpdateKeyLatches, so a test picks exactly which keys
// a frame sees. The arrays persist between steps: what a step doesn't clear is still there at the
// next.
class TextEntry : public ::testing::Test {
protected:
    void Release(std::initializer_list<int> codes) {
        for (int code : codes) released[size_t(code)] = 1;
    }
    void Step(char* buffer, int size) { TextEntryStep(buffer, size, keys, released, repeat); }

    input::KeyState keys{}, released{}, repeat{};
};

// Nineteen characters plus the terminator fill the 20 bytes. A key that doesn't fit keeps its
// latch and is typed by a later step once there is room.
TEST_F(TextEntry, TwentyByteBufferTakesNineteenCharactersAndKeepsTheLatchOfTheRest) {
    char name[20] = "";
    for (int i = 0; i < 19; ++i) {
        Release({kA});
        Step(name, sizeof name);
    }
    EXPECT_EQ(std::string(name), std::string(19, 'a'));
    Release({kB});
    Step(name, sizeof name);
    EXPECT_EQ(std::strlen(name), 19u);
    EXPECT_EQ(released[kB], 1) << "left for other readers";

    // Backspace is handled before the letters, so it frees the place that the waiting b takes in
    // the same step.
    repeat[kBackspace] = 1;
    Step(name, sizeof name);
    EXPECT_EQ(std::string(name), std::string(18, 'a') + "b") << "one removed, then b typed";
}

TEST_F(TextEntry, KeysLetGoInOneFrameAppendInTableOrder) {
    char text[80] = "";
    // "a" held while "b" is pressed and let go: b first; then a.
    Step(text, sizeof text);
    Release({kB});
    Step(text, sizeof text);
    Release({kA});
    Step(text, sizeof text);
    EXPECT_STREQ(text, "ba");
    // The latches are only flags, so the order of release within a frame is lost: a, b, 0 and
    // space are added in table order, turning "ba" into "baab0 ".
    Release({0x39, kB, 0x0B, kA});  // space, b, 0, a in one frame
    Step(text, sizeof text);
    EXPECT_STREQ(text, "baab0 ");
}

// Shift changes the letter, 1 and minus here, while a shifted 2 stays 2.
TEST_F(TextEntry, ShiftGivesCapitalsAndTwoSymbols) {
    struct Case {
        int shift;
        int key;
        const char* typed;
    } cases[] = {
        {0, kOne, "1"}, {0, kMinus, "-"}, {0, kA, "a"}, {kLeftShift, kOne, "!"}, {kRightShift, kMinus, "?"},
        {kLeftShift, kA, "A"}, {kLeftShift, 0x03, "2"}, {0, 0x4E, "+"}, {0, 0x91, "@"}, {0, 0x29, "'"},
    };
    for (const Case& c : cases) {
        // Drops the Shift key of the previous case.
        keys.fill(0);
        if (c.shift) keys[size_t(c.shift)] = input::kKeyDown;
        char text[8] = "";
        Release({c.key});
        Step(text, sizeof text);
        EXPECT_STREQ(text, c.typed) << std::hex << c.key;
        EXPECT_EQ(released[size_t(c.key)], 0);
    }
}

TEST_F(TextEntry, BackspaceFollowsTheRepeatAndStopsAtTheStart) {
    char text[8] = "ab";
    repeat[kBackspace] = 1;
    // The step reads repeat without clearing it, so setting it once deletes b, then a, and the
    // third step meets an empty string.
    Step(text, sizeof text);
    Step(text, sizeof text);
    Step(text, sizeof text);
    EXPECT_STREQ(text, "");
    repeat[kBackspace] = 0;
    Release({kBackspace});
    Step(text, sizeof text);
    EXPECT_STREQ(text, "") << "Backspace types nothing";
}

}  // namespace
