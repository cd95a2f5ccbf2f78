/*
 * Converts IPv4 addresses between text and the host-order number in Address, whose top byte is the
 * first part of the dotted form.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <string>

#include "platform/session/session.h"

namespace session {

std::string ToString(const Address& a) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", a.ip >> 24, (a.ip >> 16) & 0xFF, (a.ip >> 8) & 0xFF,
                  a.ip & 0xFF, unsigned(a.port));
    return text;
}

std::optional<Address> ResolveAddress(std::string_view hostName, uint16_t port) {
    // A zero byte inside the name would end c_str() early and look up a shorter name.
    if (hostName.empty() || hostName.find('\0') != std::string_view::npos) return std::nullopt;
    std::string name(hostName);
    in_addr numeric{};
    if (inet_pton(AF_INET, name.c_str(), &numeric) == 1) return Address{ntohl(numeric.s_addr), port};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    Address a{ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr), port};
    freeaddrinfo(found);
    return a;
}

}  // namespace session
