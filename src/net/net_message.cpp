/*
 * Builds the inbox notices for a player who joined, a player who left and a session that ended.
 * Each sets only the fields its type uses, and the caller owns the result.
 */
#include "net/net_message.h"

#include "net/text_field.h"

std::unique_ptr<NetMessage> NetMessage::PlayerConnected(int32_t playerId, std::string_view name) {
    auto m = std::make_unique<NetMessage>();
    m->type = NetMessageType::PlayerConnected;
    m->playerId = playerId;
    SetTextField(m->name, name);
    return m;
}

std::unique_ptr<NetMessage> NetMessage::PlayerGone(int32_t playerId) {
    auto m = std::make_unique<NetMessage>();
    m->type = NetMessageType::PlayerGone;
    m->playerId = playerId;
    return m;
}

std::unique_ptr<NetMessage> NetMessage::SessionEnded() {
    auto m = std::make_unique<NetMessage>();
    m->type = NetMessageType::SessionEnded;
    return m;
}
