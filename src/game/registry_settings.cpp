// The game object's settings: read at start-up and when the options menu asks, written back by
// the options menu.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "net/net_session.h"
#include "platform/os/message_box.h"
#include "platform/os/numbers.h"
#include "shell/global_state.h"
#include "shell/settings/registry_settings.h"
#include "game/game.h"

namespace {

constexpr size_t kShortBuffer = 100;
constexpr size_t kLongBuffer = 200;
// Also bounds the scan for the terminator when the names are saved.
constexpr size_t kNameBuffer = 20;
constexpr double kBindingsVersion = 0.84;  // older settings hold no bindings
constexpr double kNamesVersion = 0.86;     // newer ones hold the network names
constexpr float kDefaultSensitivity = 0.08f;
// Saved with the settings and compared as a number on the next load. It must stay at least
// kBindingsVersion and above kNamesVersion, or saved bindings or names would be ignored.
const char* const kVersion = "0.87b";

int ReadInt(const os::SettingsStore& store, std::string_view name) { return os::AtoI(RegReadString(store, name, kLongBuffer)); }

// Copies a name into a session's text field, or `fallback` when it is empty.
template <size_t N>
void SetName(char (&field)[N], const std::string& name, const char* fallback) {
    // The conditional yields a temporary string, which the reference keeps alive until the
    // function ends.
    const std::string& text = name.empty() ? std::string(fallback) : name;
    // Leaves room for the terminator: a 25-character name in a 20-byte field keeps its first 19
    // characters.
    size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace

void Game::LoadRegistrySettings() {
    SettingsKey key(settings);
    const os::SettingsStore& store = key.Store();
    // The flag limits the warning to one showing, although the options menu can load the settings
    // repeatedly. Loading carries on afterwards.
    if (std::string why = store.ReadError(); !why.empty() && !settingsReadReported) {
        settingsReadReported = true;
        os::MessageBox("Tarvok",
                       "Cannot read the saved settings (" + why +
                           "). The default settings are used; the file is kept, with \".unreadable\" added to "
                           "its name, when the settings are next saved.",
                       os::MessageIcon::Warning);
    }
    double version = os::AtoF(RegReadString(store, "Version", kShortBuffer));
    // Written as a negated comparison so that a version that is not a number also takes the
    // defaults. This path returns early, so the session names are left as they are.
    if (!(version >= kBindingsVersion)) {
        SetDefaultBindings();
        soundOn = true;
        musicOn = true;
        globalState.effectRendering = !globalState.effectsUnsupported;
        globalState.shadowQuality = 3;
        globalState.mouseSensitivity = kDefaultSensitivity;
        return;
    }

    for (int layout = 0; layout < 2; ++layout) ReadKeyboardBindings(store, layout, keyboardBindings[size_t(layout)]);
    for (auto& joystick : joysticks) {
        // Bindings are stored under the device's instance GUID, so each joystick falls back to the
        // defaults on its own when its entry cannot be read.
        if (ReadControllerBindings(store, ControllerValueName(joystick->instanceGuid), joystick->bindings)) continue;
        SetDefaultControllerBindings(joystick->bindings);
        joystick->bindings.basic = true;
    }

    soundOn = ReadInt(store, "sound effects") == 1;
    musicOn = ReadInt(store, "music") == 1;
    // Only -1 means off; any other number turns the effects on, provided they are supported.
    globalState.effectRendering = ReadInt(store, "renderShadows") != -1 && !globalState.effectsUnsupported;
    float sensitivity = float(os::AtoF(RegReadString(store, "mouse sensitivity", kLongBuffer)));
    // Zero, negative, infinite and not-a-number values are replaced, so the mouse cannot end up
    // dead or reversed.
    globalState.mouseSensitivity = std::isfinite(sensitivity) && sensitivity > 0 ? sensitivity : kDefaultSensitivity;
    int quality = ReadInt(store, "shadowQuality");
    // Only 1 and 3 are taken as they stand; anything else, such as 0 or 7, becomes 2.
    globalState.shadowQuality = quality == 1 || quality == 3 ? quality : 2;

    // The names live in the session, so without one they are neither read here nor written by the
    // save.
    if (session && version > kNamesVersion) {
        SetName(session->playerName, RegReadString(store, "name", kNameBuffer), "Joe Schmoe");
        SetName(session->serverName, RegReadString(store, "serverName", kNameBuffer), "Untitled TVO server");
    }
}

// The individual writes are not checked; success or failure is known only from Close at the end.
bool Game::SaveRegistrySettings() {
    SettingsKey key(settings);
    os::SettingsStore& store = key.Store();
    RegWriteString(store, "Version", kVersion);
    for (int layout = 0; layout < 2; ++layout) WriteKeyboardBindings(store, layout, keyboardBindings[size_t(layout)]);
    for (auto& joystick : joysticks)
        WriteControllerBindings(store, ControllerValueName(joystick->instanceGuid), joystick->bindings);
    // Width is in the low 16 bits and height in the high 16: 1920 by 1080 is packed as 1080 *
    // 65536 + 1920 = 70780800. With no chosen size, neither value is written.
    if (uint32_t size = 0; ChosenDisplaySize(size)) {
        RegWriteString(store, "width", std::to_string(size & 0xFFFF));
        RegWriteString(store, "height", std::to_string(size >> 16));
    }
    RegWriteString(store, "sound effects", soundOn ? "1" : "0");
    RegWriteString(store, "music", musicOn ? "1" : "0");
    RegWriteString(store, "mouse sensitivity", os::FormatC("%f", double(globalState.mouseSensitivity)));
    // Off must be written as -1, because the load treats 0 as on.
    RegWriteString(store, "renderShadows", globalState.effectRendering ? "1" : "-1");
    RegWriteString(store, "shadowQuality", std::to_string(globalState.shadowQuality));
    if (session) {
        // strnlen stops at the buffer size, so a field without a terminator is not read past 20
        // bytes.
        RegWriteString(store, "name", std::string(session->playerName, strnlen(session->playerName, kNameBuffer)));
        RegWriteString(store, "serverName", std::string(session->serverName, strnlen(session->serverName, kNameBuffer)));
    }
    if (key.Close()) {
        // A successful save rearms the warning: repeated failures show it once, but a failure
        // after a success shows it again.
        settingsWriteReported = false;
        return true;
    }
    if (!settingsWriteReported) {
        settingsWriteReported = true;
        os::MessageBox("Tarvok",
                       "Cannot save the settings (" + key.Store().WriteError() +
                           "). The changes hold until the game closes; the settings saved before are kept.",
                       os::MessageIcon::Warning);
    }
    return false;
}
