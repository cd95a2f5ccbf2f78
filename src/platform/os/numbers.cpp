/*
 * Converts between text and numbers without regard to the user's locale. The strict parsers share
 * ParseWhole and refuse anything but one complete number, while AtoI and AtoF read what prefix
 * they can and fall back to 0. Parsing rests on from_chars, which ignores locales, or on
 * hand-written digit loops; strtod and printf formatting, which do depend on one, are given the
 * shared C locale.
 */
#include "platform/os/numbers.h"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace os {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') {
        ++first;
        // from_chars takes no '+', so it is skipped by hand; without this check "+-5" would then
        // pass as -5.
        if (first == last || *first == '-' || *first == '+') return false;
    }
    T value{};
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A value out of range, such as "2147483648" for an int, is refused too, and `out` keeps its
    // old value.
    if (ec != std::errc() || ptr != last) return false;
    out = value;
    return true;
}

}  // namespace

bool ParseInt(std::string_view text, int& out) { return ParseWhole(text, out); }
bool ParseFloat(std::string_view text, float& out) { return ParseWhole(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseWhole(text, out); }

int AtoI(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        // Capping after each digit keeps long digit strings from overflowing. The cap is one above
        // INT_MAX so that "-2147483648" still comes out exactly.
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return int(value);
}

double AtoF(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // from_chars would accept a second minus, turning "--5" into 5.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ptr == text.data() + i) return 0.0;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when it is out of range; strtod gives +-HUGE_VAL or 0.
        std::string copy(text.substr(i, size_t(ptr - (text.data() + i))));
        value = strtod_l(copy.c_str(), nullptr, CLocale());
    }
    return negative ? -value : value;
}

std::string FormatC(const char* format, ...) {
    // uselocale switches the calling thread only; other threads keep their locale.
    locale_t previous = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so the pass that writes needs its own.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(size_t(n));
    }
    va_end(args);
    uselocale(previous);
    return out;
}

}  // namespace os
