/*
 * Makes scratch folders and switches the working directory, undoing both in destructors that
 * ignore errors rather than throw.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tvtest {

TempDir::TempDir() {
    const char* base = std::getenv("TV_TEST_TMP");
    std::string root = base && *base ? base : fs::temp_directory_path().string();
    fs::create_directories(root);
    std::string pattern = root + "/tv-XXXXXX";
    // mkdtemp replaces the six X's in place with a unique suffix, so `pattern` is the real path
    // only after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + root);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view content) const {
    fs::path p = fs::path(path_) / std::string(name);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(content.data(), std::streamsize(content.size()));
    return p.string();
}

// The old directory is saved in the initialiser, before the body leaves it.
ScopedCwd::ScopedCwd(const std::string& dir) : previous_(fs::current_path().string()) { fs::current_path(dir); }
ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

}  // namespace tvtest
