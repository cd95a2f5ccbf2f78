// What a session's inbox holds, in a form tests compare and print.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "net/net_session.h"
#include "net/text_field.h"

namespace nettest {

struct Item {
    NetMessageType type;
    int32_t playerId = 0;
    std::string name;
    // Compares the name as well, so an item from Gone() or Ended() matches only a message whose
    // name is empty.
    friend bool operator==(const Item&, const Item&) = default;
    // GoogleTest finds this by argument-dependent lookup and prints items with it when a
    // comparison fails.
    friend void PrintTo(const Item& item, std::ostream* out) {
        *out << "{" << int(item.type) << ", " << item.playerId << ", \"" << item.name << "\"}";
    }
};

inline Item Connected(int32_t playerId, std::string name) {
    return {NetMessageType::PlayerConnected, playerId, std::move(name)};
}
inline Item Gone(int32_t playerId) { return {NetMessageType::PlayerGone, playerId, ""}; }
inline Item Ended() { return {NetMessageType::SessionEnded, 0, ""}; }

// Copies the messages in their order and leaves the inbox as it was, so a test can look again.
inline std::vector<Item> Inbox(const NetSession& session) {
    std::vector<Item> items;
    for (const auto& m : session.inbox) items.push_back({m->type, m->playerId, std::string(TextField(m->name))});
    return items;
}

}  // namespace nettest
