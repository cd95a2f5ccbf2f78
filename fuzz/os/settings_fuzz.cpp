// The settings file is outside input: any bytes must parse or be refused, and what parses must
// come back the same after writing it out again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/os/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string, std::less<>> values;
    if (!os::FileSettingsStore::Parse(text, values)) return 0;
    std::map<std::string, std::string, std::less<>> again;
    if (!os::FileSettingsStore::Parse(os::FileSettingsStore::Serialize(values), again) || again != values) std::abort();
    return 0;
}
