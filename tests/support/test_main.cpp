// The main of every test program: nothing a test does may block on a dialog or touch the
// user's own settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/os/message_box.h"

int main(int argc, char** argv) {
    // "--tv-env=NAME=VALUE": the variables the build gives the test (tv_test's ENV).
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--tv-env=") && arg.find('=', 9) != std::string_view::npos) {
            std::string var(arg.substr(9));
            size_t eq = var.find('=');
            setenv(var.substr(0, eq).c_str(), var.substr(eq + 1).c_str(), 1);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    os::SetMessageBoxHeadless(true);
    const char* tmp = std::getenv("TV_TEST_TMP");
    std::filesystem::path root = tmp && *tmp ? tmp : std::filesystem::temp_directory_path() / "tv-tests";
    std::filesystem::path config = root / "config";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
