/*
 * Turns binding tables into named text values in a settings store and back. Numbers are read by
 * ReadInt, which goes through RegReadString and its size limit, and a stored binding is
 * range-checked before it is used. One that fails takes its role's default, so a partly damaged
 * table still loads. Readers and writers build the per-entry names with the same helpers; a change
 * to a helper's format orphans the values already stored.
 */
#include "shell/settings/registry_settings.h"

#include <cstring>

#include "platform/os/numbers.h"

namespace {

constexpr size_t kShortBuffer = 100;  // the keyboard entries
constexpr size_t kLongBuffer = 200;   // everything else

// Layout 1 with "basic" gives "Keyb1 basic"; the space is part of the format.
std::string Keyb(int layout, std::string_view what) { return os::FormatC("Keyb%d ", layout) + std::string(what); }
std::string Keyb(int layout, int entry, const char* what) { return os::FormatC("Keyb%d %d %s", layout, entry, what); }
std::string Pad(const std::string& controller, int entry, const char* what) {
    return controller + os::FormatC(" %d %s", entry, what);
}

// There is no failure result: a missing or oversized value reaches AtoI as empty text, so callers
// must range-check what comes back.
int ReadInt(const os::SettingsStore& store, const std::string& name, size_t size) {
    return os::AtoI(RegReadString(store, name, size));
}

// A hat takes the angle -1 or 0 up to kPovFullCircle - 1. Other types pass with any code, since
// the reader then stores 0 instead of it.
bool ValidControllerEntry(BindingType type, int code, int angle) {
    switch (type) {
        case BindingType::Button: return code >= 0 && code < kMaxButtons;
        case BindingType::Pov:
            return code >= 0 && code < kMaxPovHats && (angle == -1 || (angle >= 0 && angle < kPovFullCircle));
        default: return true;
    }
}

}  // namespace

// A store passed in stays the caller's and must outlive the key; only the file store made for null
// is owned here.
SettingsKey::SettingsKey(os::SettingsStore* store) : store_(store) {
    if (!store_) {
        owned_ = std::make_unique<os::FileSettingsStore>(os::DefaultSettingsPath());
        store_ = owned_.get();
    } else {
        store_->Reload();
    }
}

std::string RegReadString(const os::SettingsStore& store, std::string_view name, size_t bufferSize,
                          std::string_view fallback) {
    std::string value;
    // The size counts the NUL: with 100, a text of 99 bytes is read and one of 100 is refused
    // whole, not cut.
    if (!store.Get(name, value) || value.size() + 1 > bufferSize) return std::string(fallback);
    value.resize(strnlen(value.c_str(), value.size()));
    return value;
}

void RegWriteString(os::SettingsStore& store, std::string_view name, std::string_view text) { store.Set(name, text); }

// The names of stored values start with this text, so its format must stay stable. The cast makes
// a first part of 0xFFFFFFFF print as -1.
std::string ControllerValueName(const input::ControllerId& id) {
    std::string text = os::FormatC("%d %d %d", int32_t(id.data1), id.data2, id.data3);
    for (uint8_t byte : id.data4) text += os::FormatC(" %d", byte);
    return text;
}

void ReadKeyboardBindings(const os::SettingsStore& store, int layout, ControlBindings& table) {
    ControlBindings defaults;
    SetDefaultKeyboardBindings(defaults, layout);
    for (int i = 0; i < kControlRoles; ++i) {
        ControlBinding& entry = table.entries[size_t(i)];
        int code = ReadInt(store, Keyb(layout, i, "button"), kShortBuffer);
        // The whole default entry is copied, name included, so a stored text is not paired with a
        // key it was not saved for.
        if (code < 0 || code >= input::kKeyCount) {
            entry = defaults.entries[size_t(i)];
            continue;
        }
        entry.type = BindingType::Key;
        entry.code = code;
        entry.povAngle = -1;
        entry.name = RegReadString(store, Keyb(layout, i, "text"), kShortBuffer);
    }
    table.basic = ReadInt(store, Keyb(layout, "basic"), kLongBuffer) == 1;
}

// No type is written, because the keyboard reader sets every accepted entry to Key.
void WriteKeyboardBindings(os::SettingsStore& store, int layout, const ControlBindings& table) {
    for (int i = 0; i < kControlRoles; ++i) {
        const ControlBinding& entry = table.entries[size_t(i)];
        RegWriteString(store, Keyb(layout, i, "button"), std::to_string(entry.code));
        RegWriteString(store, Keyb(layout, i, "text"), entry.name);
    }
    RegWriteString(store, Keyb(layout, "basic"), table.basic ? "1" : "0");
}

bool ReadControllerBindings(const os::SettingsStore& store, const std::string& controller, ControlBindings& table) {
    if (ReadInt(store, controller + " present", kLongBuffer) != 1) return false;
    ControlBindings defaults;
    SetDefaultControllerBindings(defaults);
    for (int i = 0; i < kControlRoles; ++i) {
        ControlBinding& entry = table.entries[size_t(i)];
        int type = ReadInt(store, Pad(controller, i, "type"), kLongBuffer);
        int code = ReadInt(store, Pad(controller, i, "button"), kLongBuffer);
        int angle = ReadInt(store, Pad(controller, i, "POV"), kLongBuffer);
        // The type is checked as a number before the cast, which relies on Key and Button being
        // the lowest and highest values of BindingType.
        if (type < int(BindingType::Key) || type > int(BindingType::Button) ||
            !ValidControllerEntry(BindingType(type), code, angle)) {
            entry = defaults.entries[size_t(i)];
            continue;
        }
        entry.type = BindingType(type);
        // Fields the type does not use get fixed values, whatever was stored or the table held
        // before.
        entry.code = entry.type == BindingType::Button || entry.type == BindingType::Pov ? code : 0;
        entry.povAngle = entry.type == BindingType::Pov ? angle : -1;
        entry.name = RegReadString(store, Pad(controller, i, "text"), kLongBuffer).substr(0, ControlBinding::kMaxNameLength);
    }
    table.basic = ReadInt(store, controller + " basic", kLongBuffer) == 1;
    return true;
}

// The "present" value is what makes ReadControllerBindings accept this controller later.
void WriteControllerBindings(os::SettingsStore& store, const std::string& controller, const ControlBindings& table) {
    RegWriteString(store, controller + " present", "1");
    for (int i = 0; i < kControlRoles; ++i) {
        const ControlBinding& entry = table.entries[size_t(i)];
        RegWriteString(store, Pad(controller, i, "type"), std::to_string(int(entry.type)));
        RegWriteString(store, Pad(controller, i, "button"), std::to_string(entry.code));
        RegWriteString(store, Pad(controller, i, "POV"), std::to_string(entry.povAngle));
        RegWriteString(store, Pad(controller, i, "text"), entry.name);
    }
    RegWriteString(store, controller + " basic", table.basic ? "1" : "0");
}
