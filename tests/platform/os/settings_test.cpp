#include <gtest/gtest.h>

#include "platform/os/files.h"
#include "platform/os/files_testing.h"
#include "platform/os/settings.h"
#include "support/temp_dir.h"

namespace {

using tvtest::TempDir;

std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(char(i));
    return s;
}

TEST(Settings, ValuesSurviveARestartByteForByte) {
    TempDir dir;
    std::string path = dir / "conf/tarvok/settings.txt";
    {
        os::FileSettingsStore store(path);
        store.Set("Version", "0.87b");
        store.Set("Keyb0 3 text", "Left Arrow");
        store.Set("name", "");
        store.Set(AllBytes(), AllBytes());
        store.Set("a=b", "c=d\nnext line %41");
        store.Set("#not a comment", "#kept");
        ASSERT_TRUE(store.Commit()) << store.LastError();
    }
    os::FileSettingsStore again(path);
    std::string v;
    ASSERT_TRUE(again.Get("Version", v));
    EXPECT_EQ(v, "0.87b");
    ASSERT_TRUE(again.Get("Keyb0 3 text", v));
    EXPECT_EQ(v, "Left Arrow");
    ASSERT_TRUE(again.Get("name", v));
    EXPECT_EQ(v, "");
    ASSERT_TRUE(again.Get(AllBytes(), v));
    EXPECT_EQ(v, AllBytes());
    ASSERT_TRUE(again.Get("a=b", v));
    EXPECT_EQ(v, "c=d\nnext line %41");
    ASSERT_TRUE(again.Get("#not a comment", v));
    EXPECT_EQ(v, "#kept");
    EXPECT_FALSE(again.Get("missing", v));
}

TEST(Settings, UncommittedChangesAreNotStoredAndReloadDropsThem) {
    TempDir dir;
    std::string path = dir / "settings.txt";
    os::FileSettingsStore store(path);
    store.Set("music", "1");
    ASSERT_TRUE(store.Commit());
    store.Set("music", "0");
    store.Remove("music");
    store.Set("width", "1024");
    std::string v;
    EXPECT_FALSE(os::FileSettingsStore(path).Get("width", v));
    store.Reload();
    ASSERT_TRUE(store.Get("music", v));
    EXPECT_EQ(v, "1");
    EXPECT_FALSE(store.Get("width", v));
}

TEST(Settings, MissingOrDamagedFilesReadAsEmpty) {
    TempDir dir;
    std::string v;
    os::FileSettingsStore missing(dir / "none.txt");
    EXPECT_FALSE(missing.Get("Version", v));
    EXPECT_TRUE(missing.LastError().empty());

    const std::string damaged[] = {
        "",
        "Version=0.87b\n",
        std::string("\x00\x01\xff garbage", 11),
        "# Software\\Drevik\\Tarvok settings, version 2\nVersion=1\n",
    };
    for (const std::string& text : damaged) {
        dir.Write("bad.txt", text);
        os::FileSettingsStore store(dir / "bad.txt");
        EXPECT_FALSE(store.Get("Version", v)) << text;
    }
}

TEST(Settings, DamagedLinesAreSkippedAndTheRestIsKept) {
    TempDir dir;
    dir.Write("s.txt",
              "# Software\\Drevik\\Tarvok settings, version 1\n"
              "music=1\n"
              "no equals sign\n"
              "bad%zzescape=1\n"
              "truncated=%4\n"
              "sound effects=0");
    os::FileSettingsStore store(dir / "s.txt");
    std::string v;
    ASSERT_TRUE(store.Get("music", v));
    EXPECT_EQ(v, "1");
    ASSERT_TRUE(store.Get("sound effects", v));
    EXPECT_EQ(v, "0");
    EXPECT_FALSE(store.Get("truncated", v));
    
}

TEST(Settings, AFailedCommitKeepsTheStoredValuesAndCanBeRetried) {
    TempDir dir;
    std::string path = dir / "settings.txt";
    os::FileSettingsStore store(path);
    store.Set("width", "800");
    ASSERT_TRUE(store.Commit());
    store.Set("width", "1024");
    os::testing::FailNextWriteAfter(10);
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(store.LastError().empty());
    std::string v;
    ASSERT_TRUE(os::FileSettingsStore(path).Get("width", v));
    EXPECT_EQ(v, "800");
    ASSERT_TRUE(store.Commit());
    ASSERT_TRUE(os::FileSettingsStore(path).Get("width", v));
    EXPECT_EQ(v, "1024");
}

TEST(Settings, DefaultPathFollowsXdgConfigHome) {
    std::string saved = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", "/some/where", 1);
    EXPECT_EQ(os::DefaultSettingsPath(), "/some/where/drevik/tarvok/settings.txt");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(os::DefaultSettingsPath(), "/home/player/.config/drevik/tarvok/settings.txt");
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(Settings, MemoryStoreKeepsValues) {
    os::MemorySettingsStore store;
    std::string v;
    EXPECT_FALSE(store.Get("a", v));
    store.Set("a", "1");
    ASSERT_TRUE(store.Get("a", v));
    EXPECT_EQ(v, "1");
    store.Remove("a");
    EXPECT_FALSE(store.Get("a", v));
}

}  // namespace
