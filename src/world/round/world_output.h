// What the world's rules tell or ask the program around them: sounds, rumble, events for the
// peers, the network role and the end of a campaign mission. A world without one is an offline
// world that makes no sound and decides no mission.
#pragma once
#include <cstdint>

struct InputSlot;
struct NetEvent;

// This machine's part in a round: offline, the host of a network game, a client that has joined
// it, or a client still joining.
enum class NetworkRole { Offline, Host, Client, Joining };

class WorldOutput {
public:
    virtual ~WorldOutput() = default;

    virtual NetworkRole Role() const { return NetworkRole::Offline; }
    // Sound `slot` for this machine's player, when sound effects are on.
    virtual void PlaySoundEffect(int) {}
    // Shakes the controller that drives the slot when it is one of this machine's input slots.
    virtual void Rumble(const InputSlot&) {}
    // Takes the event for every peer, guaranteed or not (a network game's queue owns it).
    virtual void QueueEvent(NetEvent* event, bool reliable);
    // The input slot of this machine's player in a network game; null when none.
    virtual InputSlot* LocalPlayerInput() { return nullptr; }
    // Whether the round is in play: a campaign mission decided or a round over is not.
    virtual bool InPlay() const { return true; }
    // The campaign mission is decided at `now` (the world has set missionWon); `playersOut` when
    // no human player's tank is left and a human team lost a base.
    virtual void EndMission(uint32_t, bool) {}
};
