/*
 * Runs the os file calls against real files in temporary folders. Paths are given the way a
 * Windows game spells them, with backslashes, doubled slashes and any letter case, and must end up
 * at the names on disk. The later tests turn to failures: a read or an atomic write that goes
 * wrong has to give a reason and leave the old data as it was. Write failures are provoked through
 * the hook in os::testing, which is armed just before the call it should hit.
 */
#include <gtest/gtest.h>

#include "platform/os/files.h"
#include "platform/os/files_testing.h"
#include "support/temp_dir.h"

namespace {

using tvtest::ScopedCwd;
using tvtest::TempDir;

TEST(Files, ResolvesGameStylePathsAndMatchesCaseInsensitively) {
    TempDir dir;
    dir.Write("Models/tank.x", "x");
    dir.Write("Textures/backgrounds/Floor.JPG", "j");
    ScopedCwd cwd(dir.Path());

    // Parts found on disk take the disk's spelling, so "textures" becomes "Textures". Parts that
    // are not found keep the spelling given, with separators still turned into single slashes, so
    // a path for a new file resolves too.
    struct Case {
        const char* given;
        const char* expected;
    } cases[] = {
        {"Models//tank.x", "Models/tank.x"},
        {"Models\\tank.x", "Models/tank.x"},
        {"models//TANK.X", "Models/tank.x"},
        {"textures\\BACKGROUNDS//floor.jpg", "Textures/backgrounds/Floor.JPG"},
        {"Models//missing.x", "Models/missing.x"},
        {"nowhere\\at//all.x", "nowhere/at/all.x"},
    };
    for (const Case& c : cases) EXPECT_EQ(os::ResolvePath(c.given), c.expected) << c.given;
    EXPECT_TRUE(os::FileExists("MODELS//Tank.x"));
    EXPECT_FALSE(os::FileExists("Models"));
    EXPECT_TRUE(os::DirectoryExists("models"));
}

TEST(Files, ExactNameWinsOverACaseInsensitiveOne) {
    TempDir dir;
    dir.Write("a/Name.txt", "upper");
    dir.Write("a/name.txt", "lower");
    ScopedCwd cwd(dir.Path());
    std::string text;
    ASSERT_TRUE(os::ReadTextFile("a//name.txt", text));
    EXPECT_EQ(text, "lower");
    // Neither file is spelled NAME.txt, so the match ignoring case decides. 'N' sorts before 'n',
    // which puts Name.txt first.
    ASSERT_TRUE(os::ReadTextFile("a//NAME.txt", text));
    EXPECT_EQ(text, "upper");  // first in sorted order
}

TEST(Files, WildcardsMatchLikeWindows) {
    // A pattern has to cover the whole name. "*a*b" fits "xaxxb" with the stars taking "x" and
    // "xx", but in "xaxxbc" the final c is left over. A '?' stands for exactly one character, so
    // "level?.map" refuses "level10.map".
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything", true},       {"*.map", "level1.map", true}, {"*.map", "level1.MAP", true},
        {"*.map", "level1.map.txt", false}, {"level?.map", "level2.map", true}, {"level?.map", "level10.map", false},
        {"*a*b", "xaxxb", true},       {"*a*b", "xaxxbc", false},     {"", "", true},
        {"", "a", false},              {"**", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(os::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, ListsSortedEntriesThatMatch) {
    TempDir dir;
    dir.Write("Maps/b.map", "1");
    dir.Write("Maps/A.map", "22");
    dir.Write("Maps/a.map.txt", "3");
    dir.Write("Maps/sub/c.map", "4");
    auto all = os::ListDirectory(dir / "Maps");
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].name, "A.map");
    EXPECT_EQ(all[0].size, 2u);
    EXPECT_EQ(all[3].name, "sub");
    EXPECT_TRUE(all[3].isDirectory);
    auto maps = os::ListDirectory(dir / "Maps", "*.map");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].name, "A.map");
    EXPECT_EQ(maps[1].name, "b.map");
    // A folder that does not exist lists as empty, the same as one without entries.
    EXPECT_TRUE(os::ListDirectory(dir / "NoSuchFolder").empty());
}

TEST(Files, ReadingAMissingFileOrAFolderFailsWithAReason) {
    TempDir dir;
    // Filled beforehand so that a failed read that cleared or resized the output would show.
    std::vector<uint8_t> data{1, 2, 3};
    std::string error;
    EXPECT_FALSE(os::ReadFile(dir / "missing.bin", data, &error));
    EXPECT_NE(error.find("missing.bin"), std::string::npos);
    EXPECT_EQ(data.size(), 3u) << "a failed read leaves the output alone";
    error.clear();
    EXPECT_FALSE(os::ReadFile(dir.Path(), data, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Files, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    TempDir dir;
    std::string path = dir / "save.dat";
    ASSERT_TRUE(os::WriteFileAtomic(path, "first version"));
    std::string text;
    ASSERT_TRUE(os::ReadTextFile(path, text));
    EXPECT_EQ(text, "first version");

    // The armed failure hits one write and is then spent: the write of "third" below succeeds with
    // nothing reset in between.
    os::testing::FailNextWriteAfter(3);
    std::string error;
    EXPECT_FALSE(os::WriteFileAtomic(path, "second version, never complete", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(os::ReadTextFile(path, text));
    EXPECT_EQ(text, "first version");
    EXPECT_EQ(os::ListDirectory(dir.Path()).size(), 1u) << "no temporary file is left behind";

    ASSERT_TRUE(os::WriteFileAtomic(path, "third"));
    ASSERT_TRUE(os::ReadTextFile(path, text));
    EXPECT_EQ(text, "third");
    // Missing parent folders are not created; the write fails instead.
    EXPECT_FALSE(os::WriteFileAtomic(dir / "no/such/folder/x", "y"));
}

TEST(Files, CopyAndNameHelpers) {
    TempDir dir;
    dir.Write("GameSettings.txt", "1.1\n");
    ASSERT_TRUE(os::CopyFile(dir / "gamesettings.TXT", dir / "level.map.txt"));
    std::string text;
    ASSERT_TRUE(os::ReadTextFile(dir / "level.map.txt", text));
    EXPECT_EQ(text, "1.1\n");
    EXPECT_EQ(os::FileNamePart("Maps\\sub/level.map"), "level.map");
    EXPECT_EQ(os::FileNamePart("level.map"), "level.map");

    // Anything that could lead out of a folder is refused: separators of both kinds, a drive
    // colon, "." and "..". "..jpg" passes because it merely begins with dots.
    struct Case {
        const char* name;
        bool bare;
    } cases[] = {{"floor.jpg", true}, {"", false},          {".", false},       {"..", false},
                 {"../x.jpg", false}, {"a\\b.jpg", false},  {"a/b", false},     {"c:x", false},
                 {"..jpg", true},     {"wall 2.jpg", true}};
    for (const Case& c : cases) EXPECT_EQ(os::IsBareFileName(c.name), c.bare) << c.name;
    // The length is given because a plain C string would end at the zero byte and leave "a", which
    // is a bare name.
    EXPECT_FALSE(os::IsBareFileName(std::string_view("a\0b", 3)));
}

}  // namespace
