// The game's settings key "Software\Drevik\Tarvok" on the per-user settings store: string values
// read with the sizes of the buffers they go into, and the binding tables value by value.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/input/input.h"
#include "platform/os/settings.h"
#include "shell/input/control_bindings.h"

// The key opened for one load or save: the store given, else the settings file. Opening reads
// the stored values afresh; Close writes the changes made.
class SettingsKey {
public:
    explicit SettingsKey(os::SettingsStore* store);
    os::SettingsStore& Store() { return *store_; }
    // False when the changes could not be written.
    bool Close() { return store_->Commit(); }

private:
    std::unique_ptr<os::SettingsStore> owned_;
    os::SettingsStore* store_;
};

// The text of a value read into a buffer of `bufferSize` bytes: a value that is missing or does
// not fit with its terminating NUL reads as `fallback`. The text ends at a NUL it holds.
std::string RegReadString(const os::SettingsStore& store, std::string_view name, size_t bufferSize,
                          std::string_view fallback = {});
void RegWriteString(os::SettingsStore& store, std::string_view name, std::string_view text);

// The text that names a controller's values: the identity's first three parts as "%d %d %d"
// (the first one signed), then " %d" for each of its last eight bytes.
std::string ControllerValueName(const input::ControllerId& id);

// Binding tables. Read entries whose stored codes are out of range for their type take the
// default binding of their role.
void ReadKeyboardBindings(const os::SettingsStore& store, int layout, ControlBindings& table);
void WriteKeyboardBindings(os::SettingsStore& store, int layout, const ControlBindings& table);
// False, and the table untouched, when the controller's bindings were never stored.
bool ReadControllerBindings(const os::SettingsStore& store, const std::string& controller, ControlBindings& table);
void WriteControllerBindings(os::SettingsStore& store, const std::string& controller, const ControlBindings& table);
