/*
 * Keeps named string settings in memory, with one store that also loads them from and saves them
 * to a text file. Set and Remove change only the map and mark it dirty; Commit writes the whole
 * map out when something changed. A file that cannot be read or parsed leaves the store empty and
 * flagged, and the next Commit that has something to write first puts the old file aside under
 * another name. Parse and Serialize must stay in step, since each reads or writes the same escaped
 * "name=value" lines.
 */
#include "platform/os/settings.h"

#include "platform/os/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace os {
namespace {

// Parse refuses a text without this first line, so changing it makes existing files count as
// unreadable.
constexpr std::string_view kHeader = "# Software\\Drevik\\Tarvok settings, version 1";

// In names '#' is escaped too: a line that starts with it is a comment.
bool NeedsEscape(unsigned char c, bool inName) {
    // '=' matters in names only, because Parse splits at the first one. Bytes from 0x7F up are
    // escaped as well, which keeps the file plain ASCII.
    return c < 0x20 || c >= 0x7F || c == '%' || (inName && (c == '=' || c == '#'));
}

void Escape(std::string& out, std::string_view text, bool inName) {
    static const char hex[] = "0123456789ABCDEF";
    // The bytes must be unsigned here, or those above 0x7F could give a negative index into `hex`.
    // The name "a=b" becomes "a%3Db".
    for (unsigned char c : text) {
        if (NeedsEscape(c, inName)) {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(char(c));
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // A '%' without two characters after it makes the whole text invalid.
        if (i + 2 >= text.size()) return false;
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(char(hi * 16 + lo));
        i += 2;
    }
    return true;
}

constexpr int kMaxSetAside = 10;

// Drops the one '\r' of a CRLF line end. A carriage return that belongs to a value is stored as
// %0D and so survives.
std::string_view TrimLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view TrimBlanks(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Keeps `path` under a free name beside it, the file itself staying where it is until the new one
// replaces it. Empty, with `error` set, when no name is free or the file system refuses.
std::string SetAside(const std::string& path, std::string& error) {
    std::vector<uint8_t> kept, other;
    ReadFile(path, kept);
    for (int i = 1; i <= kMaxSetAside; ++i) {
        std::string candidate = path + ".unreadable" + (i == 1 ? std::string() : "." + std::to_string(i));
        // A hard link gives the old content a second name, so the later rename over `path` does
        // not lose it. link also refuses an existing candidate instead of overwriting it.
        if (::link(path.c_str(), candidate.c_str()) == 0) return candidate;
        if (errno == EEXIST) {
            // Kept already by a save that then failed.
            if (ReadFile(candidate, other) && other == kept) return candidate;
            continue;
        }
        // Returning `path` itself tells Commit that there is no kept copy to report.
        if (errno == ENOENT) return path;  // gone meanwhile: nothing to keep
        // File systems without hard links: a copy keeps it just as well.
        if (FileExists(candidate)) continue;
        std::string why;
        if (CopyFile(path, candidate, &why)) return candidate;
        error = "cannot keep the unreadable " + path + " as " + candidate + ": " + why;
        return {};
    }
    error = "cannot keep the unreadable " + path + ": " + path + ".unreadable to " + path + ".unreadable." +
            std::to_string(kMaxSetAside) + " are all taken";
    return {};
}

}  // namespace

bool MemorySettingsStore::Get(std::string_view name, std::string& value) const {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    value = it->second;
    return true;
}

void MemorySettingsStore::Set(std::string_view name, std::string_view value) {
    values_[std::string(name)] = std::string(value);
}

void MemorySettingsStore::Remove(std::string_view name) {
    auto it = values_.find(name);
    if (it != values_.end()) values_.erase(it);
}

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) { Reload(); }

bool FileSettingsStore::Get(std::string_view name, std::string& value) const {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    value = it->second;
    return true;
}

void FileSettingsStore::Set(std::string_view name, std::string_view value) {
    auto it = values_.find(name);
    // Setting an equal value does not mark the store dirty, so Commit has no reason to rewrite the
    // file.
    if (it != values_.end() && it->second == value) return;
    values_[std::string(name)] = std::string(value);
    dirty_ = true;
}

void FileSettingsStore::Remove(std::string_view name) {
    auto it = values_.find(name);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

// On failure the store stays dirty and, if it was so, flagged as unreadable, so a later call tries
// everything again; SetAside then recognises a copy it has already made by its content.
bool FileSettingsStore::Commit() {
    if (!dirty_) return true;
    std::string folder(path_);
    size_t slash = folder.find_last_of('/');
    // The result is not checked here: without the folder, the write below fails and gives the
    // reason.
    if (slash != std::string::npos) CreateDirectories(folder.substr(0, slash));
    if (unreadable_) {
        std::string kept = SetAside(path_, writeError_);
        if (kept.empty()) return false;
        if (kept != path_) setAside_ = kept;
    }
    if (!WriteFileAtomic(path_, Serialize(values_), &writeError_)) return false;
    unreadable_ = false;
    writeError_.clear();
    dirty_ = false;
    return true;
}

// Discards uncommitted changes. A missing file is no error and gives an empty store.
void FileSettingsStore::Reload() {
    values_.clear();
    dirty_ = false;
    unreadable_ = false;
    readError_.clear();
    std::string text;
    if (!FileExists(path_)) return;
    if (!ReadTextFile(path_, text, &readError_)) {
        unreadable_ = true;
        return;
    }
    std::map<std::string, std::string, std::less<>> parsed;
    if (!Parse(text, parsed)) {
        readError_ = path_ + " is not a settings file";
        unreadable_ = true;
        return;
    }
    values_ = std::move(parsed);
}

std::string FileSettingsStore::Serialize(const std::map<std::string, std::string, std::less<>>& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [name, value] : values) {
        Escape(out, name, true);
        out += '=';
        Escape(out, value, false);
        out += '\n';
    }
    return out;
}

bool FileSettingsStore::Parse(std::string_view text, std::map<std::string, std::string, std::less<>>& values) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Some editors put a byte order mark in front, which would spoil the header comparison.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    size_t end = text.find('\n');
    if (end == std::string_view::npos || TrimBlanks(text.substr(0, end)) != kHeader) return false;
    size_t pos = end + 1;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        // A blank inside a value is the value's own (the writer escapes control bytes only).
        std::string_view line = TrimLineEnd(text.substr(pos, eol - pos));
        pos = eol + 1;
        size_t eq = line.find('=');
        // Comments and lines without '=' are not remembered, so the next save drops them.
        if (eq == std::string_view::npos || line.empty() || line[0] == '#') continue;
        std::string name, value;
        // A damaged escape costs only its own line; the other settings still load.
        if (!Unescape(line.substr(0, eq), name) || !Unescape(line.substr(eq + 1), value)) continue;
        // When a name occurs twice, the later line wins.
        values[std::move(name)] = std::move(value);
    }
    return true;
}

std::string DefaultSettingsPath() {
    std::string base;
    // A relative XDG_CONFIG_HOME is ignored, so the settings do not move with the current folder.
    // With HOME set to "/home/u" the base is then "/home/u/.config"; only without either does it
    // fall back to the current folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = ".";
    }
    return base + "/drevik/tarvok/settings.txt";
}

}  // namespace os
