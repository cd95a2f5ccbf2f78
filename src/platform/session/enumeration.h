// What both back ends do alike when enumerating hosts.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/session/session.h"
#include "platform/session/wire.h"

namespace session::enumeration {

// More answers than this are not listed, whoever sends them.
inline constexpr size_t kMaxAnswers = 64;

// Where the query goes: the named host, or every broadcast address. Nothing when the name
// cannot be resolved.
std::optional<std::vector<Address>> Targets(std::string_view hostName, uint16_t port, const EnumOptions& options);
// Lists an answer unless its session is listed already or the list is full.
void Add(std::vector<HostAnswer>& answers, wire::EnumAnswer answer, const Address& from);

// Unpredictable values, for query ids and session instances.
uint32_t RandomId();
InstanceId RandomInstance();

}  // namespace session::enumeration
