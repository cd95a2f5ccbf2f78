// A network game over a bad link: a hosting game and a joined client in real time on a shipped
// map, over the real network back end through a relay of ours that loses and delays datagrams.
// The host sends a numbered guaranteed event and a chat line at a steady pace beside the game's
// own traffic; the client must see every one of them, in order, or be told that the connection
// was lost and be back at the menu while the host plays on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "frontend/hud_message.h"
#include "lossy_relay.h"
#include "net/net_event.h"
#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/gfx/headless.h"
#include "platform/os/message_box.h"
#include "support/temp_dir.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/turret.h"

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

// Marker turrets carry ids from here on; the host never builds them, the client shows them at
// a corner of the map.
constexpr int kMarkerBase = 900000;
constexpr auto kFrame = std::chrono::milliseconds(10);

struct Outcome {
    int markersSent = 0, linesSent = 0;
    std::set<int> markersSeen;
    std::vector<int> linesSeen;  // in order of arrival
    bool toldLost = false;
    bool clientAtMenu = false;
    bool hostPlaysOn = false;
    size_t hostPlayersAtEnd = 0;
};

// Plays for `length`; with a blackout, nothing gets through from `blackoutAt` for `blackoutFor`.
Outcome Play(LossyRelay::Link link, std::chrono::seconds length, std::chrono::seconds blackoutAt = {},
             std::chrono::seconds blackoutFor = {}) {
    Outcome out;
    tvtest::ScopedCwd cwd(TV_DATA_DIR);
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    Game host{nullptr, nullptr, device.get(), 800, 600, "", nullptr};
    Game client{nullptr, nullptr, device.get(), 800, 600, "", nullptr};
    std::vector<std::string> messages;
    auto previous = os::SetMessageBoxHook(
        [&](const std::string&, const std::string& text, os::MessageIcon) { messages.push_back(text); });

    host.session = new NetSession;
    SetTextField(host.session->playerName, "Hostess");
    host.session->port = 0;
    EXPECT_TRUE(host.session->HostSession());
    EXPECT_TRUE(host.LoadMap("Maps//crossroads.map"));
    host.map->options.timeLimit = 3600;
    host.StartRound();
    host.state = GameState::Playing;
    host.Frame();

    LossyRelay relay({0x7F000001, uint16_t(host.session->port)}, link, 7);
    client.session = new NetSession;
    SetTextField(client.session->playerName, "Guest");
    EXPECT_TRUE(client.session->CreateClient());
    HostListEntry entry;
    entry.hostAddress = relay.Front();
    entry.valid = true;
    bool joined = false;
    for (int attempt = 0; attempt < 3 && !joined; ++attempt) {
        auto connect = std::async(std::launch::async, [&] { return client.session->Connect(&entry); });
        while (connect.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) host.session->DoWork(0);
        joined = connect.get();
    }
    EXPECT_TRUE(joined);
    if (!joined) {
        os::SetMessageBoxHook(previous);
        return out;
    }

    const auto start = Clock::now();
    const auto quiet = start + length - std::chrono::seconds(8);  // what is sent after this may still be on its way
    auto nextMarker = start, nextLine = start;
    auto frame = Clock::now();
    while (Clock::now() < start + length) {
        const auto now = Clock::now();
        relay.SetBlackout(now >= start + blackoutAt && now < start + blackoutAt + blackoutFor);
        if (now < quiet && host.session && host.session->players.size() > 1) {
            if (now >= nextMarker) {
                auto* e = new NetEvent(NetEventCode::TurretAdded);
                e->SetFloat(8, host.map->MinX() + 2).SetFloat(16, host.map->MinZ() + 2);
                e->SetInt(24, kMarkerBase + out.markersSent++).SetInt(36, 0);
                host.session->eventsToAll.push_back(e);
                nextMarker += std::chrono::milliseconds(100);
            }
            if (now >= nextLine) {
                host.session->BroadcastChat("line " + std::to_string(out.linesSent++));
                nextLine += std::chrono::milliseconds(500);
            }
        }
        host.Frame();
        if (client.session) {
            client.Frame();
            // The input-device screen waits for a key: the test's player has chosen.
            if (client.state == GameState::ColourSelect && client.map) client.state = GameState::Playing;
        }
        for (const Turret* t : client.turrets)
            if (t->id >= kMarkerBase && t->id < kMarkerBase + 100000) out.markersSeen.insert(t->id - kMarkerBase);
        for (const HudMessage& m : client.hudMessages) {
            int n = -1;
            if (std::sscanf(m.text.c_str(), "line %d", &n) == 1 && (out.linesSeen.empty() || n > out.linesSeen.back()))
                out.linesSeen.push_back(n);
        }
        frame += kFrame;
        std::this_thread::sleep_until(frame);
    }
    // One side gave up on the other near the end: the other hears of it by a farewell or by its
    // own time-out, which a lossy link may take some seconds more to bring.
    const auto settle = Clock::now() + std::chrono::seconds(30);
    auto disagree = [&] { return host.session && (client.session != nullptr) != (host.session->players.size() > 1); };
    while (disagree() && Clock::now() < settle) {
        host.Frame();
        if (client.session) client.Frame();
        frame += kFrame;
        std::this_thread::sleep_until(frame);
    }
    std::printf("%.0f%%/%.0f%% loss, %u ms: %d markers sent, %zu seen; %d lines sent, %zu seen; %llu datagrams "
                "forwarded, %llu lost; client %s\n",
                link.lossToHost * 100, link.lossToClient * 100, link.delayMs, out.markersSent,
                out.markersSeen.size(), out.linesSent, out.linesSeen.size(),
                static_cast<unsigned long long>(relay.Forwarded()), static_cast<unsigned long long>(relay.Lost()),
                client.session ? "connected" : "told the connection was lost");
    out.toldLost = std::find(messages.begin(), messages.end(), "Connection lost: the network game has ended.") !=
                   messages.end();
    out.clientAtMenu = !client.session && client.state == GameState::MainMenu;
    out.hostPlaysOn = host.session && (host.state == GameState::Playing || host.state == GameState::RoundOver);
    out.hostPlayersAtEnd = host.session ? host.session->players.size() : 0;
    os::SetMessageBoxHook(previous);
    return out;
}

void ExpectAllArrived(const Outcome& out) {
    EXPECT_EQ(int(out.markersSeen.size()), out.markersSent);
    if (!out.markersSeen.empty()) {
        EXPECT_EQ(*out.markersSeen.rbegin(), out.markersSent - 1);
    }
    ASSERT_EQ(int(out.linesSeen.size()), out.linesSent);
    for (int i = 0; i < out.linesSent; ++i) EXPECT_EQ(out.linesSeen[size_t(i)], i);
}

TEST(BadLink, AtFivePercentLossAndAHundredMillisecondsNothingGuaranteedIsLost) {
    Outcome out = Play({0.05, 0.05, 100}, std::chrono::seconds(120));
    EXPECT_GT(out.markersSent, 1000);
    EXPECT_FALSE(out.toldLost);
    EXPECT_TRUE(out.hostPlaysOn);
    EXPECT_EQ(out.hostPlayersAtEnd, 2u);
    ExpectAllArrived(out);
}

TEST(BadLink, AtTwentyPercentLossTheGameGoesOnOrTheClientIsToldAndTheHostPlaysOn) {
    Outcome out = Play({0.2, 0.2, 100}, std::chrono::seconds(60));
    EXPECT_TRUE(out.hostPlaysOn);
    if (out.toldLost) {
        EXPECT_TRUE(out.clientAtMenu);
        EXPECT_EQ(out.hostPlayersAtEnd, 1u);
    } else {
        EXPECT_EQ(out.hostPlayersAtEnd, 2u);
        ExpectAllArrived(out);
    }
}

TEST(BadLink, ALinkSilentLongerThanTheTimeOutEndsTheGameForTheClientWithAClearMessage) {
    Outcome out = Play({0, 0, 50}, std::chrono::seconds(30), std::chrono::seconds(5), std::chrono::seconds(15));
    EXPECT_TRUE(out.toldLost);
    EXPECT_TRUE(out.clientAtMenu);
    EXPECT_TRUE(out.hostPlaysOn);
    EXPECT_EQ(out.hostPlayersAtEnd, 1u);  // the host let the player go
}

}  // namespace
