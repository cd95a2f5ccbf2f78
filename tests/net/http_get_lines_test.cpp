// The master server's transport against a local server on the loopback address.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "net/http_get_lines.h"
#include "platform/socket/tcp.h"

namespace {

using Lines = std::vector<std::string>;

// Counts this process's open descriptors. The directory iterator holds one itself and is counted
// too, so the number is meaningful only against another call's.
size_t OpenFds() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST(AppendLinesTest, SplitsAtEveryLineEndAndKeepsTheRestForTheNextBlock) {
    // A "\r" and a "\n" each end a line, so "first\r\n" gives "first" and an empty line. "spl"
    // waits in `partial` until "it\n" completes it. A zero byte drops the rest of its block, line
    // end included: "cut" is kept and "more\n" turns it into "cutmore". That string needs its
    // explicit length of 8, or it would stop at the zero.
    struct Case {
        std::vector<std::string> blocks;
        Lines lines;
        std::string partial;
    } cases[] = {
        {{"first\r\nsecond\r\n"}, {"first", "", "second", ""}, ""},
        {{"one\ntwo"}, {"one"}, "two"},
        {{"spl", "it\nx"}, {"split"}, "x"},
        {{std::string("cut\0off\n", 8), "more\n"}, {"cutmore"}, ""},
    };
    for (const Case& c : cases) {
        Lines lines;
        std::string partial;
        for (const std::string& b : c.blocks)
            AppendLines(reinterpret_cast<const uint8_t*>(b.data()), b.size(), lines, partial);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(partial, c.partial);
    }
}

// Answers one request with `reply` and closes; keeps what was asked.
struct Server {
    tcp::Listener listener;
    std::string request;
    std::thread thread;

    // Port 0 lets the system choose a free port. Listening starts before the thread does, so a
    // client can connect as soon as the constructor returns.
    explicit Server(std::string reply) {
        EXPECT_EQ(listener.Listen("127.0.0.1", 0), tcp::Status::Ok);
        // `reply` is captured by copy because the thread outlives the constructor's parameter.
        thread = std::thread([this, reply] {
            tcp::Socket s;
            if (listener.Accept(s, 5000) != tcp::Status::Ok) return;
            uint8_t buffer[512];
            size_t got = 0;
            // The request may come in pieces, so reading goes on until the blank line that ends
            // its headers.
            while (request.find("\r\n\r\n") == std::string::npos && s.Receive(buffer, got, 5000) == tcp::Status::Ok)
                request.append(reinterpret_cast<char*>(buffer), got);
            s.Send(reply, 5000);
        });
    }
    ~Server() { Request(); }
    // What was asked, once the server is done.
    const std::string& Request() {
        // The thread fills `request` without a lock, so it is read only after the join; later
        // calls find nothing to join.
        if (thread.joinable()) thread.join();
        return request;
    }
};

TEST(HttpGetLinesTest, ReadsTheWholeReplyAsLines) {
    std::string longLine(1500, 'x');
    Server server("HTTP/1.0 200 OK\r\n\r\nSERVERLIST:\r\n" + longLine + "\nlast without an end");
    Lines lines;
    ASSERT_TRUE(HttpGetLines("127.0.0.1", "/tvkserver/client.php", lines, server.listener.Port()));
    // The status line and the empty lines stay in the result, but the last text, which has no line
    // end, is not delivered.
    EXPECT_EQ(lines, (Lines{"HTTP/1.0 200 OK", "", "", "", "SERVERLIST:", "", longLine}));
    EXPECT_EQ(server.Request(), "GET /tvkserver/client.php HTTP/1.0\r\nHost: 127.0.0.1:" +
                                    std::to_string(server.listener.Port()) + "\r\nConnection: close\r\n\r\n");
}

TEST(HttpGetLinesTest, FailsWithoutAServerOrARequestThatCanBeSent) {
    size_t fds = OpenFds();
    uint16_t port;
    {
        tcp::Listener closed;
        ASSERT_EQ(closed.Listen("127.0.0.1", 0), tcp::Status::Ok);
        // The port was free a moment ago and its listener is closed at the end of this block, so
        // connecting to it is refused.
        port = closed.Port();
    }
    Lines lines;
    EXPECT_FALSE(HttpGetLines("127.0.0.1", "/", lines, port));
    EXPECT_FALSE(HttpGetLines("127.0.0.1\r\nX-Evil: 1", "/", lines, port));
    EXPECT_FALSE(HttpGetLines("127.0.0.1", "/ HTTP/1.0\r\n", lines, port));
    EXPECT_TRUE(lines.empty());
    // An equal count means that the failed calls left no socket open.
    EXPECT_EQ(OpenFds(), fds);
}

TEST(HttpGetLinesTest, RefusesAReplyBeyondItsLimit) {
    // One byte more than the limit.
    Server server(std::string(kHttpMaxReplyBytes + 1, 'y'));
    Lines lines;
    EXPECT_FALSE(HttpGetLines("127.0.0.1", "/", lines, server.listener.Port()));
}

}  // namespace
