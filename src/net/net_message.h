// One item of the session's inbox: a notice or a message kept until the game's next drain.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The kind of a session message, the first word of every message on the wire.
enum class NetMessageType : int32_t {
    Chat = 0,
    PlayerInfo = 1,
    PlayerConnected = PlayerInfo,  // the inbox item of a player that joined
    PlayerGone = 2,
    Leaving = 3,
    YourId = 4,
    MapName = 5,
    SessionEnded = 6,  // never sent: the inbox item of a session that ended
    Snapshot = 7,
    EventBatch = 8,
    InputState = 9,
    FreeColours = 10,
    ColourChoice = 11,
};

struct NetMessage {
    NetMessageType type = NetMessageType::SessionEnded;
    // PlayerConnected, PlayerGone: the player (-1 for the host's own); Snapshot, EventBatch: the
    // sender; ColourChoice: the sender's own id.
    int32_t playerId = 0;
    char name[20] = {};            // PlayerConnected, ColourChoice: the player's name
    int32_t colour = 0;            // ColourChoice: 0-3
    char path[100] = {};           // MapName
    uint8_t flags[4] = {};         // FreeColours: 1 for each colour that has a free slot
    std::vector<uint8_t> payload;  // Snapshot, EventBatch

    // {1, playerId, 0, 0, name}, the name cut to its field.
    static std::unique_ptr<NetMessage> PlayerConnected(int32_t playerId, std::string_view name);
    static std::unique_ptr<NetMessage> PlayerGone(int32_t playerId);
    static std::unique_ptr<NetMessage> SessionEnded();
};

// Sizes of the session messages on the wire; frames are kFrameHeader + their payload.
namespace net_wire {
inline constexpr size_t kChatSize = 112;
inline constexpr size_t kChatText = 104;
inline constexpr size_t kPlayerInfoSize = 36;
inline constexpr size_t kIdMessageSize = 8;  // PlayerGone, Leaving, YourId
inline constexpr size_t kMapNameSize = 104;
inline constexpr size_t kMapPath = 100;
inline constexpr size_t kFrameHeader = 12;
inline constexpr size_t kInputStateSize = 36;
inline constexpr size_t kFreeColoursSize = 8;
inline constexpr size_t kColourChoiceSize = 32;
// Frames longer than this are neither sent nor taken in.
inline constexpr size_t kMaxFramePayload = 1 << 20;
}  // namespace net_wire
