/*
 * Builds and checks the fixed-size records that open a connection and enumerate hosts: hello,
 * accept, query and answer. Each starts with a four-byte magic and the protocol version, with
 * numbers written low byte first. Encoders append fields in order while decoders read them at
 * fixed offsets, so a change to one side must be matched on the other. Decoders test the exact
 * size before they read a field. Names are repaired by FitName on the way out but refused by
 * IsValidName on the way in, both using one UTF-8 decoder.
 */
#include "platform/session/wire.h"

#include <algorithm>
#include <cstring>

namespace session {
namespace {

// Length of the UTF-8 sequence at text[i] and its code point; 0 when it is not valid UTF-8.
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t& cp) {
    auto byte = [&](size_t k) { return uint8_t(text[k]); };
    uint8_t b = byte(i);
    size_t len;
    uint32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, min = 0x80, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, min = 0x800, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, cp = b & 0x07;
    } else {
        return 0;
    }
    // Runs before the continuation bytes are read, so a sequence cut off by the end of the text
    // counts as invalid instead of being read past it.
    if (text.size() - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum turns down overlong forms: C0 80 would decode to 0, which is below 0x80.
    // Surrogates and values past 0x10FFFF are not characters either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string FitName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        size_t len = DecodeUtf8(name, i, cp);
        std::string_view piece = (len == 0 || IsControl(cp)) ? std::string_view("?") : name.substr(i, len);
        // Stops at the first piece that does not fit: 18 bytes followed by a two-byte character
        // stay 18, and no later, shorter piece fills the gap.
        if (out.size() + piece.size() > kMaxNameBytes) break;
        out += piece;
        // An invalid sequence moves on by one byte only, so decoding resumes at the very next
        // byte, which may start a valid character.
        i += len == 0 ? 1 : len;
    }
    return out;
}

namespace wire {
namespace {

constexpr char kHelloMagic[4] = {'T', 'V', 'K', 'H'};
constexpr char kAcceptMagic[4] = {'T', 'V', 'K', 'A'};
constexpr char kQueryMagic[4] = {'T', 'V', 'K', 'Q'};
constexpr char kAnswerMagic[4] = {'T', 'V', 'K', 'R'};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t GetU32(std::span<const uint8_t> in, size_t at) {
    return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8 | uint32_t(in[at + 2]) << 16 | uint32_t(in[at + 3]) << 24;
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    auto p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

bool HasMagic(std::span<const uint8_t> in, const char (&magic)[4]) {
    return in.size() >= 4 && std::memcmp(in.data(), magic, 4) == 0;
}

bool SameAppId(std::span<const uint8_t> in, size_t at, const AppId& id) {
    return std::equal(id.begin(), id.end(), in.begin() + at);
}

void PutName(std::vector<uint8_t>& out, std::string_view name) {
    std::string fit = FitName(name);
    PutBytes(out, fit.data(), fit.size());
    out.insert(out.end(), kNameField - fit.size(), 0);
}

// The text of a name field: NUL-terminated inside the field, zero after the NUL, a valid name.
std::optional<std::string> GetName(std::span<const uint8_t> in, size_t at) {
    auto field = in.subspan(at, kNameField);
    auto nul = std::find(field.begin(), field.end(), uint8_t(0));
    // Anything but zeros after the first NUL is refused, so no hidden bytes travel in a name and
    // each name has one encoding.
    if (nul == field.end() || std::any_of(nul, field.end(), [](uint8_t b) { return b != 0; })) return std::nullopt;
    std::string name(field.begin(), nul);
    if (!IsValidName(name)) return std::nullopt;
    return name;
}

bool AllZero(std::span<const uint8_t> in) {
    return std::all_of(in.begin(), in.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

bool IsValidName(std::string_view name) {
    if (name.size() > kMaxNameBytes) return false;
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        size_t len = DecodeUtf8(name, i, cp);
        if (len == 0 || IsControl(cp)) return false;
        i += len;
    }
    return true;
}

std::vector<uint8_t> EncodeHello(const Protocol& protocol, std::string_view name) {
    std::vector<uint8_t> out;
    out.reserve(kHelloSize);
    PutBytes(out, kHelloMagic, 4);
    PutU32(out, protocol.version);
    PutBytes(out, protocol.appId.data(), protocol.appId.size());
    // CheckHello refuses a hello whose word at offset 24 is not zero.
    PutU32(out, 0);
    PutName(out, name);
    return out;
}

Refusal CheckHello(std::span<const uint8_t> bytes, const Protocol& protocol, std::string& name) {
    if (bytes.size() != kHelloSize || !HasMagic(bytes, kHelloMagic) || GetU32(bytes, 24) != 0)
        return Refusal::BadHello;
    auto text = GetName(bytes, 28);
    if (!text) return Refusal::BadHello;
    // The application is compared before the version, so a hello that differs in both gets
    // WrongApplication. The caller's name is assigned only on success.
    if (!SameAppId(bytes, 8, protocol.appId)) return Refusal::WrongApplication;
    if (GetU32(bytes, 4) != protocol.version) return Refusal::WrongVersion;
    name = std::move(*text);
    return Refusal::None;
}

std::vector<uint8_t> EncodeAccept(const Protocol& protocol, PlayerId player) {
    std::vector<uint8_t> out;
    out.reserve(kAcceptSize);
    PutBytes(out, kAcceptMagic, 4);
    PutU32(out, protocol.version);
    PutU32(out, player);
    return out;
}

std::optional<PlayerId> DecodeAccept(std::span<const uint8_t> bytes, const Protocol& protocol) {
    if (bytes.size() != kAcceptSize || !HasMagic(bytes, kAcceptMagic) || GetU32(bytes, 4) != protocol.version)
        return std::nullopt;
    PlayerId id = GetU32(bytes, 8);
    if (id == kAllPlayers || id == kHostId || id == kNoPlayer) return std::nullopt;
    return id;
}

std::vector<uint8_t> EncodeEnumQuery(const Protocol& protocol, uint32_t queryId) {
    std::vector<uint8_t> out;
    out.reserve(kEnumRecordSize);
    PutBytes(out, kQueryMagic, 4);
    PutU32(out, protocol.version);
    PutBytes(out, protocol.appId.data(), protocol.appId.size());
    PutU32(out, queryId);
    // Zeroes everything from offset 28, which AnswerEnumQuery requires of a query before it
    // replies.
    out.resize(kEnumRecordSize, 0);
    return out;
}

bool IsEnumRecord(std::span<const uint8_t> datagram) {
    // Looks at the magic alone, so true does not mean the record is well formed; AnswerEnumQuery
    // and DecodeEnumAnswer test the size and the fields.
    return HasMagic(datagram, kQueryMagic) || HasMagic(datagram, kAnswerMagic);
}

std::optional<std::vector<uint8_t>> AnswerEnumQuery(std::span<const uint8_t> datagram, const Protocol& protocol,
                                                    const InstanceId& instance, std::string_view sessionName) {
    if (datagram.size() != kEnumRecordSize || !HasMagic(datagram, kQueryMagic) ||
        GetU32(datagram, 4) != protocol.version || !SameAppId(datagram, 8, protocol.appId) ||
        !AllZero(datagram.subspan(28)))
        return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(kEnumRecordSize);
    PutBytes(out, kAnswerMagic, 4);
    PutU32(out, protocol.version);
    PutBytes(out, protocol.appId.data(), protocol.appId.size());
    // Returns the asker's query id, by which DecodeEnumAnswer tells this answer from one to an
    // earlier query.
    PutU32(out, GetU32(datagram, 24));
    PutBytes(out, instance.data(), instance.size());
    PutName(out, sessionName);
    return out;
}

std::optional<EnumAnswer> DecodeEnumAnswer(std::span<const uint8_t> datagram, const Protocol& protocol,
                                           uint32_t queryId) {
    if (datagram.size() != kEnumRecordSize || !HasMagic(datagram, kAnswerMagic) ||
        GetU32(datagram, 4) != protocol.version || !SameAppId(datagram, 8, protocol.appId) ||
        GetU32(datagram, 24) != queryId)
        return std::nullopt;
    auto name = GetName(datagram, 44);
    if (!name) return std::nullopt;
    EnumAnswer answer;
    // The instance fills offsets 28 to 43, directly before the name at 44.
    std::copy_n(datagram.begin() + 28, answer.instance.size(), answer.instance.begin());
    answer.sessionName = std::move(*name);
    return answer;
}

}  // namespace wire
}  // namespace session
