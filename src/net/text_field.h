// Fixed-width text fields of network records: NUL-terminated and NUL-padded to their width.
#pragma once
#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

// Writes the text into the field, cut to leave room for the NUL, and pads the rest with NULs.
inline void SetTextField(std::span<char> field, std::string_view text) {
    if (field.empty()) return;
    size_t n = std::min(text.size(), field.size() - 1);
    std::memcpy(field.data(), text.data(), n);
    std::memset(field.data() + n, 0, field.size() - n);
}

// The text up to the field's first NUL; a field without one ends at its width.
inline std::string_view TextField(std::span<const char> field) {
    return {field.data(), size_t(std::find(field.begin(), field.end(), '\0') - field.begin())};
}
