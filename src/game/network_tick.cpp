// The game's side of a network session, once per frame: chat, input, pings and lag, the 50 ms
// replication round with the event flush and the world snapshot, the tank snapshot, the drain;
// and the host's joining and leaving players.
#include <algorithm>
#include <cmath>

#include "net/net_event.h"
#include "net/net_session.h"
#include "net/snapshot.h"
#include "net/world_snapshot.h"
#include "net/text_field.h"
#include "platform/os/numbers.h"
#include "platform/os/tick.h"
#include "shell/rand_int.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"

namespace {

constexpr uint32_t kReplicationMs = 50;
// DropLaggingClients runs on this interval too, so a client's backlog is looked at about every
// five seconds, not each frame.
constexpr uint32_t kPingMs = 5000;
constexpr size_t kLagBytes = 100000;
constexpr float kAimStep = 0.01f;

// Indexed by the tank colour number, so the order is fixed: colour 2 reads as Red.
const char* const ColourNames[8] = {"Green", "Blue", "Red", "Yellow", "Orange", "Purple", "Silver", "Cyan"};

// An index outside 0 to 7 gives a question mark, so the join and leave messages always have a
// string to print.
const char* ColourName(int colour) { return colour >= 0 && colour < 8 ? ColourNames[colour] : "?"; }

// Each snapshot stream has its own count. Both live outside the session, so a new session carries
// on from the last number instead of starting at 0.
int TankSnapshotSequence = 0;
int WorldSnapshotSequence = 0;

// Every unit a player drives takes that player's input; the others none.
void BindPlayerInputs(GameMap* map, NetSession& session) {
    // The binding holds pointers into session.players. Adding or erasing a player can move those
    // records, so the host calls this again after either, before the inputs are next read.
    if (!map) return;
    for (int unit = 0; unit < Game::kUnits; ++unit) {
        int driver = session.FindPlayerByUnit(unit);
        map->inputBinding[size_t(unit)] = driver >= 0 ? &session.players[size_t(driver)].input : nullptr;
    }
}

// World snapshots go on through RoundOver, while SendTankSnapshot stops there.
bool Replicating(GameState s) {
    return s == GameState::ColourSelect || s == GameState::Playing || s == GameState::RoundOver;
}

}  // namespace

// The order matters: input and events are queued first, and ProcessNetMessages comes last because
// it sends what was queued and may delete the session. Nothing after that call may use session
// without testing it again.
void Game::UpdateNetwork() {
    if (!session) return;
    uint32_t now = os::TickCount();
    UpdateChat();
    if (state == GameState::Playing) SendInput();
    // A client learns its unit from its own player record, which may arrive some frames after its
    // id, so this repeats until localTankId is set. The object id counter then moves to the range
    // derived from that unit.
    if (!session->isHost && localTankId == -1 && map && session->ownId != -1) {
        for (const NetPlayer& p : session->players) {
            if (p.info.playerId != session->ownId) continue;
            localTankId = p.info.unitId;
            ObjectIdCounter = NetSession::FirstClientObjectId(localTankId);
            localTank = nullptr;
            for (Tank* t : tanks)
                if (t->id == localTankId) localTank = t;
        }
    }
    if (session->isHost && now - session->lastPingTick > kPingMs) {
        session->RefreshPings();
        DropLaggingClients();
    }
    bool players = !session->players.empty();
    // Unsigned subtraction keeps the interval right when the tick counter wraps to 0.
    if (now - session->lastTick > kReplicationMs) {
        session->lastTick = now;
        // This makes the difference tested further down 0, so no tank snapshot goes out in the
        // same frame as a replication round.
        session->lastTankSnapshotTick = now;
        if (session->isHost) {
            // The three Replicate calls only queue records for what has changed; they come before
            // the flush so that the records can leave in this round.
            ReplicateTankChanges();
            ReplicateTurretAim();
            ReplicateBaseAim();
            if (players && Replicating(state)) {
                FlushNetEvents();
                SendWorldSnapshot();
            }
        }
    }
    if (session->isHost && players && now - session->lastTankSnapshotTick > 1) SendTankSnapshot();
    ProcessNetMessages();
}

void Game::UpdateChat() {
    // The buffer doubles as the signal: text left in it once typing has ended is a line to send,
    // and clearing it below stops it from going out again next frame.
    if (!textEntryActive && session->chatInput[0] != '\0') {
        std::string line(TextField(session->chatInput));
        // The host puts its name before the line itself; a client hands over the bare text.
        if (session->isHost)
            session->BroadcastChat(os::FormatC("%s> %s", std::string(TextField(session->playerName)).c_str(), line.c_str()));
        else
            session->SendChat(line);
        session->chatInput[0] = '\0';
    }
    float now = float(os::TickCount());
    for (std::string& line : session->chatLines) hudMessages.push_back({std::move(line), now});
    session->chatLines.clear();
}

void Game::DropLaggingClients() {
    for (size_t i = 0; i < session->players.size();) {
        // Id -1 stands for the host's own player, who has no link to measure.
        int id = session->players[i].info.playerId;
        // A player whose link cannot carry the game is dropped and told so, not left connected.
        if (id != -1 && session->BytesWaiting(id) > kLagBytes && !session->Dropped(id)) session->DropPeer(id);
        ++i;
    }
}

void Game::ReplicateTankChanges() {
    for (Tank* t : tanks) {
        int driver = session->FindPlayerByUnit(t->id);
        TankController* c = t->controller;
        // Ammo and upgrades go only to the remote player who drives the tank, through that
        // player's outbox; the weapon state below goes to everyone.
        if (c && driver >= 0 && session->players[size_t(driver)].info.playerId != -1) {
            double sum = double(c->ammo) + 10.0 * c->turretsResearched + 100.0 * c->magnetResearched +
                         1000.0 * c->shipSpeedLevel + 10000.0 * c->shipFirepowerLevel + 100000.0 * c->armourLevel +
                         1000000.0 * c->firepowerLevel;
            int checksum = int(sum);
            // The tank's values are folded into one number, and a record is queued only when it
            // differs from the last one sent. With 5 ammo, one turret level and ship speed 2 it is
            // 5 + 10 + 2000 = 2015.
            if (checksum != c->sentChecksum) {
                c->sentChecksum = checksum;
                session->players[size_t(driver)].outbox.push_back(
                    EventRecord(NetEventCode::AmmoAndUpgrades)
                        .Int(t->id)
                        .Int(c->ammo)
                        .Bytes({uint8_t(c->turretsResearched), uint8_t(c->magnetResearched)})
                        .Int(c->shipSpeedLevel)
                        .Int(c->shipFirepowerLevel)
                        .Int(c->armourLevel)
                        .Int(c->firepowerLevel)
                        .Release());
            }
        }
        int weaponState = t->weapon.kind + 10 * t->mode + 109 * t->menuOpen + 500 * t->menuDismissed;
        if (weaponState != t->replicatedState) {
            t->replicatedState = weaponState;
            session->eventsToAllUnreliable.push_back(EventRecord(NetEventCode::TankWeaponState)
                                                         .Int(t->id)
                                                         .Int(t->weapon.kind)
                                                         .Int(t->mode)
                                                         .Bytes({uint8_t(t->menuOpen), uint8_t(t->menuDismissed)})
                                                         .Release());
        }
    }
}

void Game::ReplicateTurretAim() {
    for (Turret* t : turrets) {
        float v = t->aimAngle + t->spread;
        // The comparison is with the last angle sent, not last round's, so slow turning adds up:
        // at 0.004 a round the difference passes 0.01 in the third round and is sent.
        if (std::fabs(v - t->sentAim) <= kAimStep) continue;
        session->eventsToAllUnreliable.push_back(EventRecord(NetEventCode::TurretAim).Float(v).Int(t->id).Release());
        t->sentAim = v;
    }
}

void Game::ReplicateBaseAim() {
    for (Base* b : bases) {
        if (std::fabs(b->aimAngle - b->sentAim) <= kAimStep) continue;
        session->eventsToAllUnreliable.push_back(
            EventRecord(NetEventCode::BaseAim).Float(b->aimAngle).Int(b->id).Release());
        // Updated only when a record is queued; setting it every round would hide a slow drift for
        // good.
        b->sentAim = b->aimAngle;
    }
}

void Game::SendTankSnapshot() {
    // Stamped before the state test, so the timer also advances in states that send nothing.
    session->lastTankSnapshotTick = os::TickCount();
    if (state != GameState::ColourSelect && state != GameState::Playing) return;
    session->BroadcastSnapshot(EncodeTankSnapshot(TankSnapshotOf(*this, TankSnapshotSequence++)));
}

void Game::SendWorldSnapshot() {
    session->BroadcastSnapshot(EncodeWorldSnapshot(WorldSnapshotOf(*this, WorldSnapshotSequence++, os::TickCount())));
}

void Game::OnPlayerConnected(const NetMessage& item) {
    PlayerRecord player;
    player.playerId = item.playerId;
    SetTextField(player.name, TextField(item.name));
    if (player.playerId != -1) {
        session->WelcomePlayer(player.playerId);
        if (map) session->SendMapName(map->mapPath, player.playerId);
    }
    std::vector<int> free = CollectFreeSlots();
    // With no free slot, or in a team game, the newcomer gets the list of colours and joining
    // continues in OnColourRequest.
    if (free.empty() || teamGame) {
        SendFreeColours(player.playerId);
        return;
    }
    int slot = free[size_t(RandInt(int(free.size()) - 1))];
    // Only the colour is passed on, so AssignPlayerSlot draws again among the free tanks of that
    // colour and may take a different slot from this one.
    AssignPlayerSlot(player, controllers[size_t(slot)]->tank->colour);
}

// A slot is free when a computer player holds it, it has a tank, and no session player is recorded
// for that tank. The results are indexes into controllers, not unit ids.
std::vector<int> Game::CollectFreeSlots() const {
    std::vector<int> free;
    for (size_t i = 0; i < controllers.size(); ++i) {
        const TankController* c = controllers[i];
        if (!c->isAi || !c->tank) continue;
        if (session->FindPlayerByUnit(c->tank->id) < 0) free.push_back(int(i));
    }
    return free;
}

void Game::SendFreeColours(int playerId) {
    std::vector<int> colours;
    for (int slot : CollectFreeSlots()) {
        int colour = controllers[size_t(slot)]->tank->colour;
        // Several free tanks may share a colour; each colour is listed once.
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
    }
    session->SendFreeColours(colours, playerId);
}

// The slots are collected afresh because the colour may have been taken since the list was sent.
// If so, the player gets the current list and can choose again.
void Game::OnColourRequest(const PlayerRecord& player, int colour) {
    for (int slot : CollectFreeSlots()) {
        if (controllers[size_t(slot)]->tank->colour == colour) {
            AssignPlayerSlot(player, colour);
            return;
        }
    }
    SendFreeColours(player.playerId);
}

void Game::AssignPlayerSlot(const PlayerRecord& player, int colour) {
    std::vector<int> units;
    for (int slot : CollectFreeSlots())
        if (controllers[size_t(slot)]->tank->colour == colour) units.push_back(slot);
    // Nothing has been changed yet, so returning here leaves no half-joined player.
    if (units.empty()) return;
    TankController* chosen = controllers[size_t(units[size_t(RandInt(int(units.size()) - 1))])];
    Tank* tank = chosen->tank;
    // The host's own player also becomes the local tank's driver on this machine.
    if (player.playerId == -1) {
        localTankId = tank->id;
        localTank = tank;
    }
    PlayerRecord record = player;
    record.recordType = 1;
    record.unitId = tank->id;
    record.colour = tank->colour;
    session->SendPlayerInfo(record, NetSession::kAllPlayers);
    session->players.emplace_back(record);
    // Must follow the emplace_back, as it takes the address of the stored record, not of the local
    // copy.
    if (player.playerId != -1) SendSnapshot(&session->players.back());
    BindPlayerInputs(map, *session);
    // Stops the computer from driving the tank and takes the slot out of CollectFreeSlots.
    chosen->isAi = false;
    hudMessages.push_back({os::FormatC("%s joined the %s team.", std::string(TextField(record.name)).c_str(),
                                       ColourName(record.colour)),
                           float(os::TickCount())});
}

void Game::RemoveNetPlayer(int index) {
    if (index < 0 || size_t(index) >= session->players.size()) return;
    // A copy, because the unit, name and id are still needed after the record is erased.
    PlayerRecord player = session->players[size_t(index)].info;
    // The computer takes the tank over again, which also makes its slot available to the next
    // player.
    for (TankController* c : controllers)
        if (c->tank && c->tank->id == player.unitId) c->isAi = true;
    hudMessages.push_back({os::FormatC("The %s player %s left the game.", ColourName(player.colour),
                                       std::string(TextField(player.name)).c_str()),
                           float(os::TickCount())});
    session->players.erase(session->players.begin() + index);
    if (!session->isHost) return;
    // Later records shift down after the erase, so the host's input pointers must be set again.
    BindPlayerInputs(map, *session);
    session->BroadcastPlayerGone(player.playerId);
}
