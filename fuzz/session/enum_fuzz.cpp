// Enumeration datagrams come from anyone on the network: a host answers only valid queries,
// never with more bytes than it was sent, and a client takes only answers our host would give.
#include <cstdint>
#include <cstdlib>

#include "fuzz_protocol.h"
#include "platform/session/wire.h"

using namespace session;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    Protocol protocol = ClaimedProtocol(in);
    uint32_t queryId = 0;
    if (size >= 28) queryId = uint32_t(in[24]) | uint32_t(in[25]) << 8 | uint32_t(in[26]) << 16 | uint32_t(in[27]) << 24;
    InstanceId instance;
    instance.fill(0x5A);

    if (auto answer = wire::AnswerEnumQuery(in, protocol, instance, "Tarvok")) {
        if (!wire::IsEnumRecord(in) || answer->size() > size) std::abort();
        auto back = wire::DecodeEnumAnswer(*answer, protocol, queryId);
        if (!back || back->instance != instance || back->sessionName != "Tarvok") std::abort();
    }
    if (auto got = wire::DecodeEnumAnswer(in, protocol, queryId)) {
        if (!wire::IsValidName(got->sessionName)) std::abort();
        auto again = wire::AnswerEnumQuery(wire::EncodeEnumQuery(protocol, queryId), protocol, got->instance, got->sessionName);
        if (!again || *again != std::vector<uint8_t>(in.begin(), in.end())) std::abort();
    }
    return 0;
}
