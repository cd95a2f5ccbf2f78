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

// Kept in one text file, replaced atomically on every commit.
class FileSettingsStore final : public SettingsStore {
public:
    explicit FileSettingsStore(std::string path);
    bool Get(std::string_view name, std::string& value) const override;
    void Set(std::string_view name, std::string_view value) override;
    void Remove(std::string_view name) override;
    bool Commit() override;
    void Reload() override;
    const std::string& Path() const { return path_; }
    // Why the last read or write failed, or empty.
    const std::string& LastError() const { return error_; }

    // The file's text for a set of values, and back. Parse returns false for text that is not a
    // settings file; lines that are damaged are skipped.
    static std::string Serialize(const std::map<std::string, std::string, std::less<>>& values);
    static bool Parse(std::string_view text, std::map<std::string, std::string, std::less<>>& values);

private:
    std::string path_;
    std::map<std::string, std::string, std::less<>> values_;
    bool dirty_ = false;
    std::string error_;
};

// The file that holds the game's settings key: $XDG_CONFIG_HOME/drevik/tarvok/settings.txt,
// with ~/.config when XDG_CONFIG_HOME is not set.
std::string DefaultSettingsPath();

}  // namespace os
