// The per-user settings store: named string values kept between runs.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace os {

// Values are strings of any bytes, looked up by name. Changes are kept in memory until Commit,
// which writes them all at once; a store that cannot be read starts empty.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool Get(std::string_view name, std::string& value) const = 0;
    virtual void Set(std::string_view name, std::string_view value) = 0;
    virtual void Remove(std::string_view name) = 0;
    // Makes the changes since the last commit durable. False when they could not be written.
    virtual bool Commit() = 0;
    // Forgets uncommitted changes and reads the stored values again.
    virtual void Reload() = 0;
    // Why the stored values could not be read at the last reload (the store then starts empty),
    // and why the last commit failed; empty when they did not fail.
    virtual std::string ReadError() const { return {}; }
    virtual std::string WriteError() const { return {}; }
};

// Kept in memory only; for tests and headless runs.
class MemorySettingsStore final : public SettingsStore {
public:
    bool Get(std::string_view name, std::string& value) const override;
    void Set(std::string_view name, std::string_view value) override;
    void Remove(std::string_view name) override;
    bool Commit() override { return true; }
    void Reload() override {}
    const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// Kept in one text file, replaced atomically on every commit. A file that exists but cannot be
// read is never overwritten: the first commit after it keeps it beside the new one, as
// "NAME.unreadable" (or "NAME.unreadable.2" and so on when that name is taken).
class FileSettingsStore final : public SettingsStore {
public:
    explicit FileSettingsStore(std::string path);
    bool Get(std::string_view name, std::string& value) const override;
    void Set(std::string_view name, std::string_view value) override;
    void Remove(std::string_view name) override;
    bool Commit() override;
    void Reload() override;
    std::string ReadError() const override { return readError_; }
    std::string WriteError() const override { return writeError_; }
    const std::string& Path() const { return path_; }
    // Why the last read or write failed, or empty.
    const std::string& LastError() const { return writeError_.empty() ? readError_ : writeError_; }
    // Where the last commit kept an unreadable file, or empty.
    const std::string& SetAsidePath() const { return setAside_; }

    // The file's text for a set of values, and back. Parse returns false for text that is not a
    // settings file; lines that are damaged are skipped. Parse takes LF or CRLF line ends, a UTF-8
    // byte-order mark and blanks after the header.
    static std::string Serialize(const std::map<std::string, std::string, std::less<>>& values);
    static bool Parse(std::string_view text, std::map<std::string, std::string, std::less<>>& values);

private:
    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
    bool dirty_ = false;
    bool unreadable_ = false;  // the file exists and was not read: keep it before replacing it
    std::string readError_, writeError_, setAside_;
};

// The file that holds the game's settings key: $XDG_CONFIG_HOME/drevik/tarvok/settings.txt,
// with ~/.config when XDG_CONFIG_HOME is not set.
std::string DefaultSettingsPath();

}  // namespace os
