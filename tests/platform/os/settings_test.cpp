/*
 * Tests the settings stores, mainly the one kept in a text file. Set and Remove change values in
 * memory, Commit writes them out through an atomic write, and Reload goes back to what is on disk.
 * A second store opened on the same path shows what was really saved. The later tests guard the
 * user's old file: one that can't be read as settings is moved to a name beside it before a new
 * one takes its place, and a failed save leaves the stored values readable.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "platform/os/files.h"
#include "platform/os/files_testing.h"
#include "platform/os/settings.h"
#include "support/temp_dir.h"

namespace {

using tvtest::TempDir;

// Holds every byte value once, among them zero, line breaks, '=', '#' and '%', which would break a
// line-based file if written as they are. The counter is an int because a char could not reach
// 256.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(char(i));
    return s;
}

TEST(Settings, ValuesSurviveARestartByteForByte) {
    TempDir dir;
    // The folders conf/tarvok do not exist yet, so Commit has to create them.
    std::string path = dir / "conf/tarvok/settings.txt";
    {
        os::FileSettingsStore store(path);
        store.Set("Version", "0.87b");
        store.Set("Keyb0 3 text", "Left Arrow");
        // An empty value still counts as present: Get must return true for it after the restart.
        store.Set("name", "");
        store.Set(AllBytes(), AllBytes());
        // The '=' in the key must not end the key early, the line break must not start a new
        // entry, and "%41" must come back as those three characters instead of being decoded to
        // "A".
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
    // A fresh store reads the file, so it sees the committed state and not the width that is
    // pending in the first store.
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
    // A file that does not exist yet is the normal first start and not an error.
    EXPECT_TRUE(missing.LastError().empty());

    // Settings count only below a version 1 header. The second text has a valid line but no
    // header, and the last one has a header of version 2, so Version must be missing in both. The
    // length 11 keeps the leading zero byte from ending the string.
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
    // The last line has no line break at its end and must be read all the same.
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
    // "%4" lacks its second hex digit, so the entry is dropped as a whole instead of being kept
    // with a guessed value.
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
    // The width of 1024 is still pending after the failure, so a second Commit saves it without
    // another Set.
    ASSERT_TRUE(store.Commit());
    ASSERT_TRUE(os::FileSettingsStore(path).Get("width", v));
    EXPECT_EQ(v, "1024");
}

TEST(Settings, DefaultPathFollowsXdgConfigHome) {
    // Copied into a string because the setenv calls below may invalidate the pointer that getenv
    // returns.
    std::string saved = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", "/some/where", 1);
    EXPECT_EQ(os::DefaultSettingsPath(), "/some/where/drevik/tarvok/settings.txt");
    // The XDG rules accept absolute paths only. A relative one is ignored and the path falls back
    // to .config under HOME.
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

namespace {

using tvtest::TempDir;

// A failed read is reported with its path but does not stop the calling test, which goes on with
// whatever text holds.
std::string ReadAll(const std::string& path) {
    std::string text;
    EXPECT_TRUE(os::ReadTextFile(path, text)) << path;
    return text;
}

TEST(SettingsFile, TextFromOtherEditorsIsRead) {
    const char* header = "# Software\\Drevik\\Tarvok settings, version 1";
    // Line ends, a byte-order mark, blanks after the header and blank lines are all tolerated. The
    // blank after "Joe" is there to show that the clean-up stops at the line end: from "Joe \r\n"
    // the store must keep "Joe ".
    const std::string files[] = {
        std::string(header) + "\r\nmusic=1\r\nname=Joe \r\n",                          // CRLF
        "\xEF\xBB\xBF" + std::string(header) + "\nmusic=1\nname=Joe \n",              // byte-order mark
        std::string(header) + " \t\n\nmusic=1\n  \nname=Joe \n",                       // blanks after the header
        "\xEF\xBB\xBF" + std::string(header) + " \r\n\r\nmusic=1\r\nname=Joe \r\n\r\n",  // all of them
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        TempDir dir;
        dir.Write("s.txt", text);
        os::FileSettingsStore store(dir / "s.txt");
        EXPECT_TRUE(store.ReadError().empty()) << store.ReadError();
        std::string v;
        ASSERT_TRUE(store.Get("music", v));
        EXPECT_EQ(v, "1");
        ASSERT_TRUE(store.Get("name", v));
        EXPECT_EQ(v, "Joe ") << "a blank inside a value is the value's own";
    }
}

TEST(SettingsFile, AnUnreadableFileIsKeptBesideTheNewOne) {
    TempDir dir;
    const std::string path = dir / "settings.txt";
    // The length 15 is needed because the text starts with a zero byte, which would otherwise end
    // it at once.
    const std::string first = std::string("\x00\x01 not settings", 15), second = "Version=0.87b\n";
    dir.Write("settings.txt", first);
    {
        os::FileSettingsStore store(path);
        EXPECT_NE(store.ReadError().find(path), std::string::npos) << store.ReadError();
        EXPECT_EQ(ReadAll(path), first) << "reading alone changes nothing";
        store.Set("music", "1");
        ASSERT_TRUE(store.Commit()) << store.WriteError();
        // Moving the old file is part of Commit. Up to then the store has reported the problem
        // through ReadError and left the file in place.
        EXPECT_EQ(store.SetAsidePath(), path + ".unreadable");
    }
    EXPECT_EQ(ReadAll(path + ".unreadable"), first);
    std::string v;
    os::FileSettingsStore reread(path);
    // The commit wrote a proper header, so the new file reads without complaint.
    EXPECT_TRUE(reread.ReadError().empty());
    ASSERT_TRUE(reread.Get("music", v));

    // A second bad file does not replace the first one set aside.
    dir.Write("settings.txt", second);
    os::FileSettingsStore store(path);
    store.Set("music", "0");
    ASSERT_TRUE(store.Commit());
    // The first name is taken, so the next copy gets a number, starting at 2.
    EXPECT_EQ(store.SetAsidePath(), path + ".unreadable.2");
    EXPECT_EQ(ReadAll(path + ".unreadable"), first);
    EXPECT_EQ(ReadAll(path + ".unreadable.2"), second);
}

TEST(SettingsFile, AWriteStopsBeforeReplacingTheFileWhenSettingItAsideFails) {
    TempDir dir;
    const std::string path = dir / "settings.txt";
    dir.Write("settings.txt", "garbage");
    os::FileSettingsStore store(path);
    store.Set("music", "1");
    // Writing x inside makes a folder of that name, and a folder with something in it can't be
    // replaced by a file. With the loop below, the plain name and the numbers 2 to 10 are all
    // blocked, so Commit has no place for the old file and must give up before it touches
    // settings.txt.
    dir.Write("settings.txt.unreadable/x", "a folder in the way");
    for (int i = 2; i <= 10; ++i) dir.Write("settings.txt.unreadable." + std::to_string(i) + "/x", "");
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(store.WriteError().empty());
    EXPECT_EQ(ReadAll(path), "garbage");
}

TEST(SettingsFile, ASaveThatFailsAfterSettingAsideKeepsOneCopy) {
    TempDir dir;
    const std::string path = dir / "settings.txt";
    dir.Write("settings.txt", "garbage");
    // Each round opens a new store, as a restarted program would, and fails after the old file has
    // been dealt with. Repeating this must not pile up copies: in the end "garbage" is found once,
    // under the plain name, and no ".unreadable.2" exists.
    for (int attempt = 0; attempt < 2; ++attempt) {
        os::FileSettingsStore store(path);
        store.Set("music", "1");
        os::testing::FailNextWriteAfter(0);
        EXPECT_FALSE(store.Commit());
    }
    os::FileSettingsStore store(path);
    store.Set("music", "1");
    ASSERT_TRUE(store.Commit()) << store.WriteError();
    EXPECT_EQ(store.SetAsidePath(), path + ".unreadable");
    EXPECT_EQ(ReadAll(path + ".unreadable"), "garbage");
    EXPECT_EQ(os::ListDirectory(dir.Path()).size(), 2u) << "the new file and one copy of the old";
}

TEST(SettingsFile, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir / "settings.txt";
    os::FileSettingsStore store(path);
    store.Set("width", "800");
    ASSERT_TRUE(store.Commit());
    // The whole file is compared, so even a changed header or a partly written line would show.
    const std::string before = ReadAll(path);
    store.Set("width", "1024");
    os::testing::FailNextWriteAfter(0);
    EXPECT_FALSE(store.Commit());
    EXPECT_NE(store.WriteError().find("settings.txt"), std::string::npos) << store.WriteError();
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(os::ListDirectory(dir.Path()).size(), 1u) << "no temporary file is left";
}

TEST(AtomicWrite, TheNextWriteRemovesTheTemporaryFilesOfAKilledOne) {
    TempDir dir;
    const std::string dead = "999999999";  // above any process id the system hands out
    // The parent process is alive and is not this one, so its id stands for another writer in the
    // middle of its work.
    const std::string live = std::to_string(getppid());
    // A name counts as a leftover when it is the target's name, ".tmp.", a process id and a
    // number. "1x" is no number, so that file stays even though its process is gone.
    const std::string names[] = {
        "a.txt.tmp." + dead + ".0",  "a.txt.tmp." + dead + ".17",  // a killed writer's: removed
        "a.txt.tmp." + live + ".0",                               // a writer still running: kept
        "b.txt.tmp." + dead + ".0",                               // another file's: kept
        "a.txt.tmp.notes",           "a.txt.tmp." + dead + ".1x", // not our temporary names: kept
    };
    for (const std::string& name : names) dir.Write(name, "half");
    // The clean-up happens as part of this write and covers the leftovers of a.txt alone.
    ASSERT_TRUE(os::WriteFileAtomic(dir / "a.txt", "whole"));
    std::vector<std::string> left;
    for (const os::DirEntry& e : os::ListDirectory(dir.Path())) left.push_back(e.name);
    std::vector<std::string> expected = {"a.txt", names[2], names[3], names[4], names[5]};
    // ListDirectory returns its entries sorted, so the expected names are put in the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

}  // namespace
