// Reading and writing numbers in the C locale, whatever the user's locale is.
#pragma once
#include <string>
#include <string_view>

namespace os {

// Whole-text parses: the text must be one number and nothing else (no spaces). False otherwise.
bool ParseInt(std::string_view text, int& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);

// The C library's atoi and atof: leading blanks skipped, the longest numeric prefix read,
// 0 when there is none. atoi saturates instead of overflowing.
int AtoI(std::string_view text);
double AtoF(std::string_view text);

// printf-style formatting in the C locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace os
