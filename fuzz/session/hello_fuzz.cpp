// A connection's first message and the host's accept are peer bytes: whatever is accepted must
// be exactly what our own encoder writes, with a name that is fit to show.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_protocol.h"
#include "platform/session/wire.h"

using namespace session;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    Protocol protocol = ClaimedProtocol(in);

    std::string name;
    if (wire::CheckHello(in, protocol, name) == wire::Refusal::None) {
        if (!wire::IsValidName(name) || wire::EncodeHello(protocol, name) != std::vector<uint8_t>(in.begin(), in.end()))
            std::abort();
    }
    if (auto id = wire::DecodeAccept(in, protocol)) {
        if (*id == kAllPlayers || *id == kHostId || *id == kNoPlayer) std::abort();
        if (wire::EncodeAccept(protocol, *id) != std::vector<uint8_t>(in.begin(), in.end())) std::abort();
    }
    std::string fit = FitName(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!wire::IsValidName(fit)) std::abort();
    return 0;
}
