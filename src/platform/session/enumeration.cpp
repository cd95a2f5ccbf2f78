/*
 * Picks the addresses a host query goes to, gathers the answers without duplicates, and draws the
 * random numbers that tell one query or session from another.
 */
#include "platform/session/enumeration.h"

#include <algorithm>
#include <random>

namespace session::enumeration {

std::optional<std::vector<Address>> Targets(std::string_view hostName, uint16_t port, const EnumOptions& options) {
    std::vector<Address> targets;
    if (hostName.empty()) {
        for (uint32_t ip : options.broadcastIps) targets.push_back({ip, port});
        return targets;
    }
    auto address = ResolveAddress(hostName, port);
    if (!address) return std::nullopt;
    targets.push_back(*address);
    return targets;
}

void Add(std::vector<HostAnswer>& answers, wire::EnumAnswer answer, const Address& from) {
    // The instance decides identity, so a host that answers several broadcast addresses or
    // repeated queries stays one entry, with the name and address of its first answer.
    bool known = std::any_of(answers.begin(), answers.end(),
                             [&](const HostAnswer& a) { return a.instance == answer.instance; });
    if (!known && answers.size() < kMaxAnswers) answers.push_back({std::move(answer.sessionName), answer.instance, from});
}

uint32_t RandomId() {
    std::random_device device;
    return device();
}

InstanceId RandomInstance() {
    std::random_device device;
    InstanceId id;
    for (auto& byte : id) byte = uint8_t(device());
    return id;
}

}  // namespace session::enumeration
