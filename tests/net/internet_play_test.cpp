// Internet play from the menus, with the test master server on the loopback address: a hosted
// game is announced, another game's "Join Game" lists it and joins it by its address, and a
// master server that is gone or silent leaves an empty list within the HTTP client's time-outs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "frontend/front_end_menu.h"
#include "list_server.h"
#include "net/master_server.h"
#include "net/http_get_lines.h"
#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/gfx/headless.h"
#include "platform/os/message_box.h"
#include "platform/os/random.h"
#include "platform/os/settings.h"
#include "platform/os/tick.h"
#include "platform/session/loopback.h"
#include "shell/global_state.h"
#include "support/temp_dir.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/map/map_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReturn = 0x1C;
constexpr int kPlayNetwork = 3, kPlayVirudi = 9, kPlayLocal = 10, kHost = 61, kJoin = 63, kServerList = 65;

// One player's game program: its device, its settings and its menu.
struct Player {
    // The game keeps a plain pointer to the settings store, which belongs to this struct.
    explicit Player(std::shared_ptr<session::LoopbackNetwork> network) {
        game.settings = &store;
        game.network = std::move(network);
        game.menu->visible = true;
    }
    // Runs before the members are destroyed, so the map goes while the device still exists, and
    // the game's own destructor finds a null pointer.
    ~Player() {
        delete game.map;
        game.map = nullptr;
    }
    // Plays one press of Return on a menu item: selects it, clears the repeat timer, marks the key
    // as released and runs a single menu update. What the item starts happens inside that update,
    // so it is done, or has failed, on return.
    void Activate(int item) {
        FrontEndMenu& menu = *game.menu;
        menu.currentItem = item;
        menu.repeatTimer = 0;
        game.keyReleased[kReturn] = 1;
        menu.UpdateMainMenu(20);
    }
    // "Play Network Game", then Internet or local play.
    void EnterNetworkPages(bool internet) {
        Activate(kPlayNetwork);
        ASSERT_NE(game.session, nullptr);
        Activate(internet ? kPlayVirudi : kPlayLocal);
        ASSERT_EQ(game.menu->virudi, internet);
    }

    // Declared before the game, as is the store, so both outlive it: members are destroyed in
    // reverse order.
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    os::MemorySettingsStore store;
    Game game{nullptr, nullptr, device.get(), 800, 600, "", nullptr};
};

class InternetPlay : public ::testing::Test {
protected:
    InternetPlay() {
        // This and the next line set globals, which another test in the same program may have
        // changed.
        smoothedStep = 5.0f;
        globalState.effectsUnsupported = false;
        // Leaves the setting stored below as the tests' source for the master server's address.
        unsetenv(kMasterServerVariable);
        // Keeps message boxes from opening during a test; the destructor puts the previous hook
        // back.
        previousHook = os::SetMessageBoxHook([](const std::string&, const std::string&, os::MessageIcon) {});
        MapFile file = maptest::RichMap();
        file.options.title = kTitle;
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(EncodeMap(file, bytes, error)) << error;
        // The working directory is already `dir`, since members are set up before this body, so
        // the game finds the map by its relative path.
        dir.Write("Maps/rich.map", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(master.Start("127.0.0.1", 0), tcp::Status::Ok);
        // The system chose the master server's port, so the address can be stored only after
        // Start().
        for (Player* p : {&host, &guest}) p->store.Set("masterServer", "127.0.0.1:" + std::to_string(master.Port()));
    }
    ~InternetPlay() override { os::SetMessageBoxHook(previousHook); }

    // The host page with the map chosen, as the host map list leaves it, and the game's name typed.
    void HostGame(bool internet, bool anyPort = false) {
        host.EnterNetworkPages(internet);
        // Port 0 makes the host listen on a free port, which the session's `port` then holds for
        // the guest to use.
        if (anyPort) host.game.session->port = 0;
        SetTextField(host.game.session->serverName, "Joe's Game");
        host.game.menu->mapPath = "Maps//rich.map";
        host.game.menu->mapTitle = kTitle;
        host.Activate(kHost);
        ASSERT_NE(host.game.session, nullptr) << "hosting failed";
        ASSERT_TRUE(host.game.session->server);
    }
    // "Join Game" and how long it took.
    long JoinGame() {
        // Measured with the real steady clock, not the test's manual one, because the time-outs
        // under test pass in real time. The list is fetched inside Activate(), so the time covers
        // the whole request.
        auto start = Clock::now();
        guest.Activate(kJoin);
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    }
    std::vector<std::string> RequestLines() {
        std::vector<std::string> lines;
        for (const auto& r : master.Requests()) lines.push_back(r.line);
        return lines;
    }

    // The spaces, "&" and "#" have a meaning in a URL or are not allowed there, so the
    // announcement must escape them and the list must give them back unchanged.
    static constexpr const char* kTitle = "Rich Fields & Co #2";
    os::ManualClock clock{100000};
    // Installed before the players are built and removed after they are gone.
    os::ScopedClock useClock{clock};
    os::Random random{1};
    os::ScopedRandom useRandom{random};
    tvtest::TempDir dir;
    // Declared after `dir`, so the working directory is left before the temporary directory is
    // destroyed.
    tvtest::ScopedCwd cwd{dir.Path()};
    // Both players share this one network; through it the guest finds the host without real
    // sockets.
    std::shared_ptr<session::LoopbackNetwork> network = std::make_shared<session::LoopbackNetwork>();
    master::Server master;
    Player host{network}, guest{network};
    os::MessageBoxHook previousHook;
};

TEST_F(InternetPlay, AHostedGameIsListedAndJoinedByItsAddress) {
    HostGame(true);
    ASSERT_NE(host.game.map, nullptr);
    // The map's two start positions are the maxPlayers=2 of the announcement below; numPlayers=1
    // is the host alone.
    EXPECT_EQ(host.game.map->startPositionCount, 2);
    EXPECT_EQ(RequestLines(), (std::vector<std::string>{
                                  "GET /tvkserver/server.php?serverName=Joe%27s%20Game&mapName=Rich%20Fields%20%26%20Co%20%232"
                                  "&numPlayers=1&maxPlayers=2 HTTP/1.0"}));

    guest.EnterNetworkPages(true);
    SetTextField(guest.game.session->playerName, "Guest");
    JoinGame();
    FrontEndMenu& menu = *guest.game.menu;
    EXPECT_EQ(menu.currentItem, kServerList);
    ASSERT_EQ(menu.serverList.size(), 1u);
    const ServerListEntry& entry = menu.serverList[0];
    EXPECT_EQ(entry.name, "Joe's Game");
    EXPECT_EQ(entry.map, kTitle);
    // The announcement carries no address, so this one does not come from anything the host wrote
    // in it.
    EXPECT_EQ(entry.address, "127.0.0.1");
    EXPECT_EQ(entry.numPlayers, 1);
    EXPECT_EQ(entry.maxPlayers, 2);
    EXPECT_EQ(menu.selectedServer, 0u);
    EXPECT_EQ(RequestLines().back(), "GET /tvkserver/client.php HTTP/1.0");

    // Joining the listed game enumerates its address and connects to the host found there.
    guest.game.map = new GameMap(nullptr, nullptr);
    // The first entry is already selected, so Return on the list joins it. The map set just before
    // must be gone afterwards.
    guest.Activate(kServerList);
    ASSERT_TRUE(guest.game.session->client);
    EXPECT_TRUE(guest.game.session->client->Connected());
    EXPECT_EQ(guest.game.map, nullptr) << "the host names its map";
    // The host learns of the guest only when its session does its work and the game then handles
    // what came in.
    host.game.session->DoWork(100);
    host.game.UpdateNetwork();
    const std::vector<NetPlayer>& players = host.game.session->players;
    ASSERT_EQ(players.size(), 2u) << "the host and its guest";
    EXPECT_EQ(TextField(players[1].info.name), "Guest");
}

TEST_F(InternetPlay, TheListedGameIsJoinedOverTheRealNetwork) {
    // Without a loopback network the sessions use real sockets.
    host.game.network = guest.game.network = nullptr;
    HostGame(true, true);
    guest.EnterNetworkPages(true);
    guest.game.session->port = host.game.session->port;  // where the host was free to listen
    JoinGame();
    ASSERT_EQ(guest.game.menu->serverList.size(), 1u);
    EXPECT_EQ(guest.game.menu->serverList[0].address, "127.0.0.1");

    // The join blocks, as it does in the game, while the host's machine answers.
    auto join = std::async(std::launch::async, [&] { guest.Activate(kServerList); });
    // The guest waits on its own thread, so this one must keep the host's session working or the
    // join would get no answer. The 20 seconds bound the loop if the join never ends.
    auto start = Clock::now();
    while (join.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           Clock::now() - start < std::chrono::seconds(20))
        host.game.session->DoWork(0);
    // Waits for the guest's thread to finish, so its game is not read while the join still changes
    // it.
    join.get();
    ASSERT_TRUE(guest.game.session->client);
    EXPECT_TRUE(guest.game.session->client->Connected());
}

TEST_F(InternetPlay, LocalPlayAndAGameWithoutAMasterServerSendNothing) {
    HostGame(false);
    guest.EnterNetworkPages(false);
    JoinGame();
    // The second way to send nothing: Internet play is chosen, but no master server is set.
    guest.store.Remove("masterServer");
    guest.EnterNetworkPages(true);
    JoinGame();
    EXPECT_TRUE(guest.game.menu->serverList.empty());
    // The master server was running all along, so an empty record means that neither hosting nor
    // joining asked it anything.
    EXPECT_TRUE(RequestLines().empty());
}

TEST_F(InternetPlay, AMasterServerThatIsGoneOrSilentLeavesAnEmptyListWithinTheTimeOuts) {
    HostGame(true);
    guest.EnterNetworkPages(true);
    JoinGame();
    ASSERT_EQ(guest.game.menu->serverList.size(), 1u);

    master.Stop();
    // Nothing listens on the port any more, so the connection is refused at once instead of using
    // up the time-out.
    EXPECT_LT(JoinGame(), long(kHttpConnectTimeoutMs));
    FrontEndMenu& menu = *guest.game.menu;
    EXPECT_EQ(menu.currentItem, kServerList);
    EXPECT_TRUE(menu.serverList.empty());
    // The index just past the last entry stands for "Go Back"; with an empty list that is 0.
    EXPECT_EQ(menu.selectedServer, menu.serverList.size()) << "Go Back is selected";

    // A server that takes the connection and never answers costs the reply time-out.
    tcp::Listener silent;
    // Accept() is never called, yet the system completes connections to a listening socket by
    // itself. The client therefore connects, sends its request and waits for a reply that does not
    // come.
    ASSERT_EQ(silent.Listen("127.0.0.1", 0), tcp::Status::Ok);
    guest.store.Set("masterServer", "127.0.0.1:" + std::to_string(silent.Port()));
    // Puts in three stale entries, so the empty list at the end shows that a failed fetch clears
    // what was there.
    menu.serverList.resize(3);
    long ms = JoinGame();
    // Allows 100 ms below the time-out for rounding in the timers.
    EXPECT_GE(ms, long(kHttpReplyTimeoutMs) - 100);
    EXPECT_LT(ms, long(kHttpConnectTimeoutMs + kHttpReplyTimeoutMs));
    EXPECT_TRUE(menu.serverList.empty());
}

}  // namespace
