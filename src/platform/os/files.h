// Files and directories as the game sees them: data paths, listings, whole-file reads and atomic writes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Turns a data path as the game writes it ("Models//tank.x", "Maps\\a.map") into a path on disk.
// '\' and runs of '/' become one '/'. When the exact path does not exist, each component is
// matched case-insensitively in its folder; when nothing matches, the normalised path is returned.
std::string ResolvePath(std::string_view path);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// True when `pattern` (with '*' and '?', case-insensitive, as on Windows) matches `name`.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct DirEntry {
    std::string name;  // the file or folder name, without the folder
    bool isDirectory = false;
    uint64_t size = 0;
};

// Lists the entries of `dir` whose names match `pattern`, sorted by name (byte order).
// "." and ".." are never listed. A missing folder lists nothing.
std::vector<DirEntry> ListDirectory(std::string_view dir, std::string_view pattern = "*");

// Reads the whole file. On failure returns false and, when `error` is given, says why.
bool ReadFile(std::string_view path, std::vector<uint8_t>& out, std::string* error = nullptr);
bool ReadTextFile(std::string_view path, std::string& out, std::string* error = nullptr);

// Writes the file so that it is either wholly replaced or left as it was: the data goes to a
// temporary file in the same folder, which is then renamed over the target.
bool WriteFileAtomic(std::string_view path, const void* data, size_t size, std::string* error = nullptr);
inline bool WriteFileAtomic(std::string_view path, std::string_view text, std::string* error = nullptr) {
    return WriteFileAtomic(path, text.data(), text.size(), error);
}

bool CopyFile(std::string_view from, std::string_view to, std::string* error = nullptr);
bool CreateDirectories(std::string_view path);
std::string CurrentDirectory();
bool SetCurrentDirectory(std::string_view path);

// The part after the last '/' or '\'.
std::string_view FileNamePart(std::string_view path);

// A bare file name: not empty, no '/', '\', NUL or ':' and not "." or "..". Names from data
// files and peers must pass this before they are joined to a folder.
bool IsBareFileName(std::string_view name);

}  // namespace os
