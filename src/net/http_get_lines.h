// The master server's transport: one blocking HTTP GET of a path on a host, the reply split into
// text lines (status line and headers included) in arrival order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint16_t kHttpPort = 80;
// Waits on the server end after this long; replies beyond this size are cut off.
inline constexpr uint32_t kHttpConnectTimeoutMs = 3000;
inline constexpr uint32_t kHttpReplyTimeoutMs = 5000;
inline constexpr size_t kHttpMaxReplyBytes = 256 * 1024;

// True when the request was sent and the reply read until the server closed (or a read failed,
// with the lines so far). False when the host cannot be resolved or reached, when the host or
// path would not stand in a request line, or when the reply outgrows kHttpMaxReplyBytes.
bool HttpGetLines(std::string_view host, std::string_view path, std::vector<std::string>& lines,
                  uint16_t port = kHttpPort);

// Splits received bytes into lines: CR or LF ends a line (so CR LF ends one and then an empty
// one), a NUL ends the block, and the rest of a line waits in `partial` for the next block.
void AppendLines(const uint8_t* bytes, size_t count, std::vector<std::string>& lines, std::string& partial);
