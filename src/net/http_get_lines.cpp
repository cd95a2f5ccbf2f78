/*
 * Sends one blocking GET over TCP and cuts the reply into text lines while it arrives.
 * HttpGetLines checks host and path, connects, sends, then reads block by block until a receive
 * does not return Ok. Each block goes through AppendLines, and `partial` carries an unfinished
 * line over to the next one.
 */
#include "net/http_get_lines.h"

#include <algorithm>
#include <string>

#include "platform/socket/tcp.h"

namespace {

constexpr size_t kBlock = 1024;

// Text that stands in a request line or header as it is: printable, without spaces.
bool IsRequestToken(std::string_view text) {
    // Keeps out spaces, CR and LF, which would end the request line early or start another header.
    // Bytes from 0x80 up fail whether char is signed or not.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

}  // namespace

void AppendLines(const uint8_t* bytes, size_t count, std::vector<std::string>& lines, std::string& partial) {
    for (size_t i = 0; i < count; ++i) {
        char c = char(bytes[i]);
        if (c == '\0') return;
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(partial));
            // A moved-from string has unspecified contents, so it is cleared before reuse.
            partial.clear();
        } else {
            partial += c;
        }
    }
}

bool HttpGetLines(std::string_view host, std::string_view path, std::vector<std::string>& lines, uint16_t port) {
    if (!IsRequestToken(host) || !IsRequestToken(path)) return false;
    tcp::Socket socket;
    if (socket.Connect(host, port, kHttpConnectTimeoutMs) != tcp::Status::Ok) return false;
    // One request, and the server closes the connection once it has answered it.
    std::string hostField = host.find(':') == std::string_view::npos ? std::string(host) : "[" + std::string(host) + "]";
    // An IPv6 host is bracketed first, so "::1" on port 8080 becomes "[::1]:8080".
    if (port != kHttpPort) hostField += ":" + std::to_string(port);
    std::string request = "GET " + std::string(path) + " HTTP/1.0\r\nHost: " + hostField +
                          "\r\nConnection: close\r\n\r\n";
    if (socket.Send(request, kHttpConnectTimeoutMs) != tcp::Status::Ok) return false;

    std::string partial;
    size_t total = 0;
    bool ended = false;
    while (!ended) {
        uint8_t block[kBlock];
        size_t filled = 0;
        while (filled < kBlock) {
            size_t got = 0;
            if (socket.Receive(std::span(block + filled, kBlock - filled), got, kHttpReplyTimeoutMs) != tcp::Status::Ok) {
                // This leaves only the inner loop, so bytes already in the block are still split
                // into lines below.
                ended = true;
                break;
            }
            filled += got;
        }
        total += filled;
        if (total > kHttpMaxReplyBytes) return false;
        AppendLines(block, filled, lines, partial);
    }
    return true;
}
