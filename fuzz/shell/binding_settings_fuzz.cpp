// Stored bindings are outside input: whatever a settings file holds, the tables read from it
// index nothing outside the key state or a controller reading, and their names fit.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/os/settings.h"
#include "shell/settings/registry_settings.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Keyboard tables may hold key entries only. In a controller table, entries that are neither
// button nor hat are held to the name limit alone.
void CheckTable(const ControlBindings& table, bool keyboard) {
    for (const ControlBinding& e : table.entries) {
        Check(e.name.size() <= ControlBinding::kMaxNameLength);
        if (keyboard) Check(e.type == BindingType::Key && e.code >= 0 && e.code < input::kKeyCount);
        // A button has no hat angle, so its povAngle must be -1.
        if (e.type == BindingType::Button) Check(e.code >= 0 && e.code < kMaxButtons && e.povAngle == -1);
        if (e.type == BindingType::Pov) Check(e.code >= 0 && e.code < kMaxPovHats && e.povAngle < kPovFullCircle);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string, std::less<>> values;
    if (!os::FileSettingsStore::Parse(std::string_view(reinterpret_cast<const char*>(data), size), values)) return 0;
    os::MemorySettingsStore store;
    for (const auto& [name, value] : values) store.Set(name, value);

    input::KeyState keys;
    // With every key down, an entry's lookup finds its key pressed whichever code the input chose.
    keys.fill(input::kKeyDown);
    input::ControllerState pad;
    for (uint8_t& b : pad.buttons) b = 0xFF;
    for (uint32_t& h : pad.pov) h = 4500;
    for (int layout = 0; layout < 2; ++layout) {
        ControlBindings table;
        ReadKeyboardBindings(store, layout, table);
        // The check comes before the update, so a code outside the key state aborts here before it
        // can serve as an index.
        CheckTable(table, true);
        table.UpdateFromKeys(keys);
        ReadKeyboardTable(table);
    }
    ControlBindings table;
    // This read can report failure, and the table is then neither checked nor used.
    if (ReadControllerBindings(store, "1 2 3 4 5 6 7 8 9 10 11", table)) {
        CheckTable(table, false);
        table.UpdateFromJoystick(pad);
        ReadControllerTable(table);
    }
    return 0;
}
