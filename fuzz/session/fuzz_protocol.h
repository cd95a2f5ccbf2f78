// The protocol a fuzz input claims for itself (its version and application id fields), so that
// inputs can pass the checks and reach what lies behind them.
#pragma once
#include <algorithm>
#include <cstring>
#include <span>

#include "platform/session/session.h"

inline session::Protocol ClaimedProtocol(std::span<const uint8_t> in) {
    session::Protocol p;
    if (in.size() >= 24) {
        p.version = uint32_t(in[4]) | uint32_t(in[5]) << 8 | uint32_t(in[6]) << 16 | uint32_t(in[7]) << 24;
        std::copy_n(in.begin() + 8, 16, p.appId.begin());
    }
    return p;
}
