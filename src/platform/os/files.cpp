/*
 * Maps data paths onto names on disk and does whole-file reads, folder listings and atomic writes
 * there. Existence checks, listings, reads and writes first pass their path through ResolvePath,
 * which unifies the separators and then searches folder by folder for names that differ only in
 * case. A read gathers all its bytes before handing them over, and a write fills a temporary file
 * that is renamed over the target at the end, so a failed call leaves the caller's buffer or the
 * old file as it was.
 */
#include "platform/os/files.h"

#include "platform/os/files_testing.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace os {
namespace {

// Byte count for the injected write failure; negative means none is armed.
std::atomic<long> g_writeFaultAfter{-1};

// Folds ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 letters, must
// match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string Normalise(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        // Backslashes are already converted here, so a mixed run such as "\/" also shrinks to one
        // '/'.
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        // Empty pieces are dropped: "/a/b/" gives "a" and "b", so the caller has to keep track of
        // the outer slashes.
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string ErrnoText(const std::string& what, std::string_view path) {
    // Reads errno as it is now, so nothing that may change it can come between the failure and
    // this call.
    return what + " " + std::string(path) + ": " + std::strerror(errno);
}

bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::path(p), ec);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A write killed half way leaves "NAME.tmp.PID.N" behind. Those of writers that are no longer
// running are removed; a writer that is still running may be about to rename its own.
void RemoveStaleTemporaries(const std::string& target) {
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp.";
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        size_t dot = rest.find('.');
        // For the target "a.map", the name "a.map.tmp.123.4" leaves "123.4", which is pid 123 and
        // counter 4. Names of another form are left alone. The limit of nine pid digits keeps stol
        // from throwing and the value within pid_t.
        if (dot == std::string_view::npos || !AllDigits(rest.substr(0, dot)) || !AllDigits(rest.substr(dot + 1)) ||
            dot > 9)
            continue;
        long pid = std::stol(std::string(rest.substr(0, dot)));
        // Another thread of this process may still be filling its file.
        if (pid == long(getpid())) continue;
        // Signal 0 only asks whether the process exists; EPERM means that it does, under another
        // user. Zero must not reach kill, where it stands for the caller's process group. If a
        // dead writer's pid has been reused, its file stays for now.
        if (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

}  // namespace

std::string ResolvePath(std::string_view path) {
    std::string norm = Normalise(path);
    if (norm.empty() || Exists(norm)) return norm;

    bool absolute = norm[0] == '/';
    std::vector<std::string> parts = Split(norm);
    std::string current = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string candidate = current + part;
        // Directory iteration does not report "." and "..", so they are taken as they stand.
        if (!Exists(candidate) && part != "." && part != "..") {
            std::string folder = current.empty() ? "." : current;
            std::string found;
            std::error_code ec;
            std::vector<std::string> names;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
                names.push_back(it->path().filename().string());
            // Iteration order is unspecified; sorting makes the choice repeatable. Of "Tank.x" and
            // "TANK.x" the second wins, as capitals sort first.
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) {
                if (EqualNoCase(name, part)) {
                    found = name;
                    break;
                }
            }
            // One unmatched component gives up the whole walk, so the result does not mix
            // corrected and uncorrected parts.
            if (found.empty()) return norm;
            candidate = current + found;
        }
        current = candidate;
        if (i + 1 < parts.size()) current += '/';
    }
    if (!norm.empty() && norm.back() == '/' && (current.empty() || current.back() != '/')) current += '/';
    return current;
}

bool FileExists(std::string_view path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(ResolvePath(path)), ec);
}

bool DirectoryExists(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(fs::path(ResolvePath(path)), ec);
}

// Greedy match that remembers only the latest '*'. On a mismatch that star swallows one more
// character and matching resumes behind it. With "*.x" and "a.x.x", the first ".x" uses up the
// pattern while text remains, so the star is stretched until the second ".x" ends both together.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<DirEntry> ListDirectory(std::string_view dir, std::string_view pattern) {
    std::vector<DirEntry> out;
    std::string folder = ResolvePath(dir);
    if (folder.empty()) folder = ".";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name == "." || name == ".." || !WildcardMatch(pattern, name)) continue;
        DirEntry e;
        e.name = name;
        std::error_code ec2;
        e.isDirectory = it->is_directory(ec2);
        if (!e.isDirectory) {
            auto size = it->file_size(ec2);
            // An entry whose size cannot be had is still listed, with size 0.
            e.size = ec2 ? 0 : uint64_t(size);
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

bool ReadFile(std::string_view path, std::vector<uint8_t>& out, std::string* error) {
    std::string resolved = ResolvePath(path);
    std::error_code ec;
    // On Linux a folder can be opened for reading and fails only later, so it is caught here with
    // a clearer message.
    if (fs::is_directory(resolved, ec)) {
        if (error) *error = "cannot read " + std::string(path) + ": it is a folder";
        return false;
    }
    std::ifstream in(resolved, std::ios::binary);
    if (!in) {
        if (error) *error = ErrnoText("cannot open", path);
        return false;
    }
    std::vector<uint8_t> data;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and puts the stream in a failed state, but gcount
        // still counts its bytes; they must be stored before the loop tests the stream again.
        data.insert(data.end(), buffer, buffer + in.gcount());
    }
    if (in.bad()) {
        if (error) *error = ErrnoText("cannot read", path);
        return false;
    }
    out = std::move(data);
    return true;
}

bool ReadTextFile(std::string_view path, std::string& out, std::string* error) {
    std::vector<uint8_t> data;
    if (!ReadFile(path, data, error)) return false;
    out.assign(data.begin(), data.end());
    return true;
}

bool WriteFileAtomic(std::string_view path, const void* data, size_t size, std::string* error) {
    static std::atomic<unsigned> counter{0};
    std::string target = ResolvePath(path);
    RemoveStaleTemporaries(target);  // first, so that what they hold is free for this one
    // The pid separates processes and the counter separates calls within one, so concurrent
    // writers of the same target do not share a temporary file. RemoveStaleTemporaries relies on
    // this form of name.
    std::string temp = target + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot create", temp);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    // Taking the value also disarms it, so one write at most is hit. With 10 armed and 100 bytes
    // to write, the first chunk is cut to 10 and the next pass fails with ENOSPC.
    long faultAfter = g_writeFaultAfter.exchange(-1);
    bool ok = true;
    while (done < size) {
        size_t chunk = size - done;
        if (faultAfter >= 0) {
            if (done >= size_t(faultAfter)) {
                errno = ENOSPC;
                ok = false;
                break;
            }
            chunk = std::min(chunk, size_t(faultAfter) - done);
        }
        ssize_t n = ::write(fd, bytes + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += size_t(n);
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) ok = false;
    // close and unlink may overwrite errno, so the first failure's code is kept for the message.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = savedErrno;
        if (error) *error = ErrnoText("cannot write", path);
        return false;
    }
    return true;
}

bool CopyFile(std::string_view from, std::string_view to, std::string* error) {
    std::vector<uint8_t> data;
    if (!ReadFile(from, data, error)) return false;
    return WriteFileAtomic(to, data.data(), data.size(), error);
}

bool CreateDirectories(std::string_view path) {
    std::error_code ec;
    fs::create_directories(fs::path(Normalise(path)), ec);
    // The folder's presence decides, not the call's result, so a folder that already existed
    // counts as success.
    return DirectoryExists(path);
}

std::string CurrentDirectory() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

bool SetCurrentDirectory(std::string_view path) {
    std::error_code ec;
    fs::current_path(fs::path(ResolvePath(path)), ec);
    return !ec;
}

std::string_view FileNamePart(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

namespace testing {
void FailNextWriteAfter(long bytes) { g_writeFaultAfter = bytes; }
}  // namespace testing

}  // namespace os
