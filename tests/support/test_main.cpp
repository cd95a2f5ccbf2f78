// The main of every test program: nothing a test does may block on a dialog or touch the
// user's own settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/os/message_box.h"

int main(int argc, char** argv) {
    os::SetMessageBoxHeadless(true);
    const char* tmp = std::getenv("TV_TEST_TMP");
    std::filesystem::path root = tmp && *tmp ? tmp : std::filesystem::temp_directory_path() / "tv-tests";
    std::filesystem::path config = root / "config";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
