// Sessions on one headless loopback network, hosted and joined as the game does it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/session/loopback.h"

namespace nettest {

inline constexpr uint32_t kLocalhost = 0x7F000001;

// Sessions on one loopback network.
struct Sessions {
    std::shared_ptr<session::LoopbackNetwork> network = std::make_shared<session::LoopbackNetwork>();

    std::unique_ptr<NetSession> New(std::string_view player) {
        auto s = std::make_unique<NetSession>(network);
        SetTextField(s->playerName, player);
        return s;
    }
    // A host on a port of its own.
    std::unique_ptr<NetSession> Host(std::string_view player) {
        auto s = New(player);
        s->port = 0;
        EXPECT_TRUE(s->HostSession());
        return s;
    }
    // A client that found the host at 127.0.0.1 and joined it.
    std::unique_ptr<NetSession> Join(const NetSession& host, std::string_view player) {
        auto c = New(player);
        c->port = host.port;
        EXPECT_TRUE(c->CreateClient());
        EXPECT_TRUE(c->EnumHosts("127.0.0.1"));
        EXPECT_EQ(c->hostList.size(), 1u);
        EXPECT_TRUE(c->Connect(c->hostList.empty() ? nullptr : &c->hostList.front()));
        return c;
    }
};

}  // namespace nettest
