// A scratch working directory for the front end's fuzz targets, made once per process, with the
// settings folder in it so that no target reads or writes the player's own settings.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/files.h"

inline const std::string& ScratchDirectory() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/tv_fuzz_frontend_XXXXXX";
        if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
        setenv("XDG_CONFIG_HOME", pattern, 1);
        return std::string(pattern);
    }();
    return dir;
}

// Writes the bytes to a file below the scratch folder.
inline void WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    ScratchDirectory();
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) os::CreateDirectories(name.substr(0, slash));
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
