// Settings values: the buffer rule, the controller names and binding tables stored value by value.
#include <gtest/gtest.h>

#include "platform/os/settings.h"
#include "shell/settings/registry_settings.h"

namespace {

TEST(RegistryValues, AValueThatDoesNotFitItsBufferReadsAsMissing) {
    os::MemorySettingsStore store;
    store.Set("n19", std::string(19, 'x'));
    store.Set("n20", std::string(20, 'x'));
    // The length is passed because the text has a zero inside; built from the pointer alone, the
    // string would end after "ab".
    store.Set("nul", std::string("ab\0cd", 5));
    // The size counts the closing zero: 19 characters need 20 bytes and 20 need 21. A value that
    // is too long is not cut but gives the default.
    EXPECT_EQ(RegReadString(store, "n19", 20, "d"), std::string(19, 'x'));
    EXPECT_EQ(RegReadString(store, "n20", 20, "d"), "d");
    EXPECT_EQ(RegReadString(store, "n20", 21, "d"), std::string(20, 'x'));
    EXPECT_EQ(RegReadString(store, "none", 200, "d"), "d");
    EXPECT_EQ(RegReadString(store, "nul", 200), "ab");
}

TEST(RegistryValues, ControllerNameIsElevenNumbers) {
    input::ControllerId id{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(ControllerValueName(id), "1 2 3 4 5 6 7 8 9 10 11");
    // The first number is printed as signed 32 bits, so 0xFFFFFFFE becomes -2, while the 16-bit
    // and 8-bit numbers stay positive, as 65535 and 255 show.
    input::ControllerId high{0xFFFFFFFE, 0xFFFF, 0x8000, {255, 0, 0, 0, 0, 0, 0, 128}};
    EXPECT_EQ(ControllerValueName(high), "-2 65535 32768 255 0 0 0 0 0 0 128");
}

TEST(RegistryValues, BindingTablesGoBackAsTheyWereStored) {
    os::MemorySettingsStore store;
    ControlBindings keys, pad;
    SetDefaultKeyboardBindings(keys, 1);
    // Values away from the defaults, so that a read that merely filled in defaults would fail the
    // comparison below.
    keys.basic = false;
    keys.entries[3].code = 0x39;
    keys.entries[3].name = "space";
    SetDefaultControllerBindings(pad);
    pad.entries[2].type = BindingType::Pov;
    pad.entries[2].code = 3;
    pad.entries[2].povAngle = 27000;
    pad.entries[2].name = "POV 3, left";
    pad.entries[10].type = BindingType::AxisRz;
    pad.entries[10].code = 0;
    pad.entries[10].name = "z-rotaxis";
    WriteKeyboardBindings(store, 1, keys);
    WriteControllerBindings(store, "1 2 3", pad);
    // A value's name joins the device, the number of the role and the field. Codes are stored as
    // decimal text, so 0x39 becomes 57.
    EXPECT_EQ(store.Values().at("Keyb1 3 button"), "57");
    EXPECT_EQ(store.Values().at("1 2 3 2 POV"), "27000");
    EXPECT_EQ(store.Values().at("1 2 3 present"), "1");

    ControlBindings keysBack, padBack;
    ReadKeyboardBindings(store, 1, keysBack);
    ASSERT_TRUE(ReadControllerBindings(store, "1 2 3", padBack));
    EXPECT_FALSE(keysBack.basic);
    EXPECT_TRUE(padBack.basic);
    for (int i = 0; i < kControlRoles; ++i) {
        // Pairs of pointers let one set of checks cover both tables without copying the entries.
        for (auto [was, is] : {std::pair{&keys.entries[i], &keysBack.entries[i]}, {&pad.entries[i], &padBack.entries[i]}}) {
            EXPECT_EQ(is->type, was->type) << i;
            EXPECT_EQ(is->code, was->code) << i;
            EXPECT_EQ(is->povAngle, was->povAngle) << i;
            EXPECT_EQ(is->name, was->name) << i;
        }
    }
    EXPECT_FALSE(ReadControllerBindings(store, "9 9 9", padBack)) << "never stored";
}

TEST(RegistryValues, StoredCodesOutOfRangeTakeTheDefaultOfTheirRole) {
    os::MemorySettingsStore store;
    // Key codes run from 0 to 255, so 256 and -1 are both turned down. Roles 0 and 1 have no
    // stored text either.
    store.Set("Keyb0 0 button", "256");
    store.Set("Keyb0 1 button", "-1");
    store.Set("Keyb0 2 button", "junk");  // atoi: 0, a valid code
    store.Set("Keyb0 2 text", "nothing");
    store.Set("P present", "1");
    struct Entry {
        const char *type, *button, *pov;
    } stored[] = {
        {"8", "32", "-1"}, {"8", "-1", "-1"}, {"7", "4", "0"}, {"7", "0", "36000"}, {"9", "0", "-1"},
        {"-3", "0", "-1"}, {"7", "3", "-1"}, {"8", "31", "5"}, {"2", "77", "12"}, {"0", "300", "-1"},
    };
    // Each of the first six rows breaks a rule: type 8 takes codes 0 to 31, type 7 takes codes 0
    // to 3 and no angle of 36000, and 9 and -3 are not types. One bad value drops the whole entry,
    // so even the stored text gives way to the default name.
    for (int i = 0; i < 10; ++i) {
        store.Set("P " + std::to_string(i) + " type", stored[i].type);
        store.Set("P " + std::to_string(i) + " button", stored[i].button);
        store.Set("P " + std::to_string(i) + " POV", stored[i].pov);
        store.Set("P " + std::to_string(i) + " text", "stored");
    }
    ControlBindings keys, pad, defaults;
    ReadKeyboardBindings(store, 0, keys);
    SetDefaultKeyboardBindings(defaults, 0);
    EXPECT_EQ(keys.entries[0].code, 0xCB);
    EXPECT_EQ(keys.entries[0].name, "left");
    EXPECT_EQ(keys.entries[1].code, 0xCD);
    EXPECT_EQ(keys.entries[2].code, 0);
    EXPECT_EQ(keys.entries[2].name, "nothing");

    ASSERT_TRUE(ReadControllerBindings(store, "P", pad));
    SetDefaultControllerBindings(defaults);
    for (int i : {0, 1, 2, 3, 4, 5}) {
        EXPECT_EQ(pad.entries[i].type, defaults.entries[i].type) << i;
        EXPECT_EQ(pad.entries[i].code, defaults.entries[i].code) << i;
        EXPECT_EQ(pad.entries[i].name, defaults.entries[i].name) << i;
    }
    // Valid entries keep what was stored; codes that mean nothing for the type are 0.
    EXPECT_EQ(pad.entries[6].type, BindingType::Pov);
    EXPECT_EQ(pad.entries[6].povAngle, -1);
    // Code 31 is the last one type 8 accepts. Its stored angle of 5 has no meaning there and comes
    // back as -1, just as 77 for an axis and 300 for a key come back as code 0.
    EXPECT_EQ(pad.entries[7].code, 31);
    EXPECT_EQ(pad.entries[7].povAngle, -1);
    EXPECT_EQ(pad.entries[8].type, BindingType::AxisY);
    EXPECT_EQ(pad.entries[8].code, 0);
    EXPECT_EQ(pad.entries[8].povAngle, -1);
    EXPECT_EQ(pad.entries[9].type, BindingType::Key);
    EXPECT_EQ(pad.entries[9].code, 0);
    EXPECT_EQ(pad.entries[9].name, "stored");
}

TEST(RegistryValues, ControllerTextIsCutToWhatANameHolds) {
    os::MemorySettingsStore store;
    store.Set("P present", "1");
    store.Set("P 0 type", "8");
    store.Set("P 0 text", std::string(150, 'n'));
    store.Set("P 1 type", "8");
    store.Set("P 1 text", std::string(200, 'n'));  // does not fit 200 bytes
    ControlBindings pad;
    // The text is read with room for 200 bytes: 150 characters fit and are then cut to 99, while
    // 200 need 201 with the closing zero, read as missing and leave the name empty. Entry 0 is
    // accepted although no button or POV is stored for it.
    ASSERT_TRUE(ReadControllerBindings(store, "P", pad));
    EXPECT_EQ(pad.entries[0].name, std::string(99, 'n'));
    EXPECT_EQ(pad.entries[1].name, "");
}

}  // namespace
