/*
 * Reads rumble, constant and sine effects from a text file, one per line as kind, strength and
 * length. ReadEffectFile finds and loads the file, ParseEffectFile splits it into lines and
 * ParseLine checks the three fields of one. The result is all or nothing: the first bad line
 * empties the list and is reported by its number.
 */
#include "platform/input/effect_file.h"

#include "platform/os/files.h"
#include "platform/os/numbers.h"

namespace input {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// The kind may already be set in out when a number is refused; the caller drops the effect then.
bool ParseLine(std::string_view line, EffectDesc& out, std::string& why) {
    std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 3) {
        why = "expected kind, strength and length";
        return false;
    }
    if (fields[0] == "rumble") {
        out.kind = EffectKind::Rumble;
    } else if (fields[0] == "constant") {
        out.kind = EffectKind::Constant;
    } else if (fields[0] == "sine") {
        out.kind = EffectKind::Sine;
    } else {
        why = "unknown kind '" + std::string(fields[0]) + "'";
        return false;
    }
    int strength = 0, length = 0;
    if (!os::ParseInt(fields[1], strength) || strength < 1 || strength > 100) {
        why = "strength must be 1 to 100";
        return false;
    }
    if (!os::ParseInt(fields[2], length) || length < 1 || length > 10000) {
        why = "length must be 1 to 10000 ms";
        return false;
    }
    out.strength = strength;
    out.lengthMs = uint32_t(length);
    return true;
}

}  // namespace

bool ParseEffectFile(std::string_view text, std::vector<EffectDesc>& out, std::string* error) {
    out.clear();
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // Without a newline end is npos and substr takes the whole rest, so the last line needs no
        // line break.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        EffectDesc effect;
        std::string why;
        if (!ParseLine(line, effect, why)) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            out.clear();
            return false;
        }
        out.push_back(effect);
    }
    return true;
}

bool ReadEffectFile(std::string_view path, std::vector<EffectDesc>& out, std::string* error) {
    out.clear();
    std::string resolved = os::ResolvePath(path);
    // A missing file is no error: the result is true with an empty list.
    if (!os::FileExists(resolved)) return true;
    std::string text;
    if (!os::ReadTextFile(resolved, text, error)) return false;
    if (!ParseEffectFile(text, out, error)) {
        if (error) *error = std::string(path) + ", " + *error;
        return false;
    }
    return true;
}

}  // namespace input
