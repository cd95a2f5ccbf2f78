// The records the session service itself puts on the wire, and their checks: the hello a client
// says first, the host's accept, and the enumeration query and answer. Integers are
// little-endian; names are 20-byte fields of UTF-8 text, NUL-terminated and NUL-padded.
//
//   hello    48 bytes  "TVKH" | u32 version | app id[16] | u32 0 | name[20]
//   accept   12 bytes  "TVKA" | u32 version | u32 player id
//   query    64 bytes  "TVKQ" | u32 version | app id[16] | u32 query id | 36 zero bytes
//   answer   64 bytes  "TVKR" | u32 version | app id[16] | u32 query id | instance id[16] | name[20]
//
// The query is as long as the answer, so answering can never multiply traffic.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/session.h"

namespace session::wire {

inline constexpr size_t kNameField = 20;
inline constexpr size_t kHelloSize = 48;
inline constexpr size_t kAcceptSize = 12;
inline constexpr size_t kEnumRecordSize = 64;

// True for text that may stand in a name field: at most kMaxNameBytes, valid UTF-8, no control
// characters (C0, DEL, C1).
bool IsValidName(std::string_view name);

// Why a connection was refused or ended, sent with ENet's disconnect.
enum class Refusal : uint32_t {
    None = 0,
    BadHello = 1,
    WrongApplication = 2,
    WrongVersion = 3,
    HelloTimeout = 4,
    Closing = 5,
    Dropped = 6,
};

// Names are made fit with FitName.
std::vector<uint8_t> EncodeHello(const Protocol& protocol, std::string_view name);
// Checks a hello against the host's protocol; fills name when it is accepted.
Refusal CheckHello(std::span<const uint8_t> bytes, const Protocol& protocol, std::string& name);

std::vector<uint8_t> EncodeAccept(const Protocol& protocol, PlayerId player);
// The player id of a valid accept for this protocol version.
std::optional<PlayerId> DecodeAccept(std::span<const uint8_t> bytes, const Protocol& protocol);

std::vector<uint8_t> EncodeEnumQuery(const Protocol& protocol, uint32_t queryId);
// True for a datagram that carries one of the enumeration records (well formed or not). Such a
// datagram is never ENet traffic.
bool IsEnumRecord(std::span<const uint8_t> datagram);
// The answer a host of this protocol gives to a datagram: nothing unless it is a valid query of
// the same protocol. Never longer than the datagram.
std::optional<std::vector<uint8_t>> AnswerEnumQuery(std::span<const uint8_t> datagram, const Protocol& protocol,
                                                    const InstanceId& instance, std::string_view sessionName);
// A valid answer of this protocol to the query with this id.
struct EnumAnswer {
    InstanceId instance{};
    std::string sessionName;
};
std::optional<EnumAnswer> DecodeEnumAnswer(std::span<const uint8_t> datagram, const Protocol& protocol,
                                           uint32_t queryId);

}  // namespace session::wire
