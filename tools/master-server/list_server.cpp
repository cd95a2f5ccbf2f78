/*
 * Keeps a list of announced games in memory and serves it over plain HTTP. Server runs one thread
 * that accepts a connection, reads the request, has GameList build the reply, records the request
 * and sends the answer, then turns to the next connection. GameList has no lock or clock of its
 * own: Server guards it, together with the kept requests, by one mutex and passes in the time.
 * Expired games are dropped when the list is read or announced to, not by a timer.
 */
#include "list_server.h"

#include <algorithm>
#include <chrono>

#include "net/master_server.h"

namespace master {
namespace {

// Tested before each read of up to 1024 bytes, so the text can end up slightly longer than this.
constexpr size_t kMaxRequestBytes = 8192;
constexpr uint32_t kRequestTimeoutMs = 3000;
// Also bounds how long Stop waits for an idle serving thread to notice the flag.
constexpr uint32_t kAcceptPollMs = 100;
constexpr int kMaxCount = 64;
constexpr size_t kMaxKeptRequests = 1000;

std::string Reply(std::string_view status, std::string_view body) {
    return "HTTP/1.0 " + std::string(status) + "\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A value as one field of a list line: no control characters, within the length the game keeps,
// and nothing that the game would read as a separator.
std::string ListField(std::string text, size_t maxLength) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    // Removing one character can bring a new separator together, so the search starts over from
    // the front each time.
    for (size_t at; (at = text.find(kServerListSeparator)) != std::string::npos;) text.erase(at, 1);
    // The cut comes before the trimming below, because it can itself leave a '#' at the end.
    if (text.size() > maxLength) text.resize(maxLength);
    // A '#' at the end would run into the separator that follows the field.
    while (!text.empty() && text.back() == '#') text.pop_back();
    return text;
}

// A count as the list shows it: decimal digits, else 0, at most kMaxCount.
int Count(std::string_view text) {
    // Nine digits at most keep the value within an int, so std::stoi cannot throw. "100" becomes
    // 64, while "-1" and "1234567890" become 0.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::min(std::stoi(std::string(text)), kMaxCount);
}

// A steady clock, so setting the system time neither expires games early nor keeps them longer.
uint64_t NowMs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// The first pair with the key decides. A key without "=" counts as present with an empty value,
// and `value` stays untouched when the key is missing.
bool QueryValue(std::string_view query, std::string_view key, std::string& value) {
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        size_t eq = pair.find('=');
        if (pair.substr(0, eq) != key) continue;
        std::string_view raw = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        value.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '+') {
                value += ' ';
            } else if (raw[i] == '%') {
                // Both hex digits must lie inside the value: "%41" gives 'A' (4 * 16 + 1 = 65),
                // while "%4" fails.
                if (i + 2 >= raw.size()) return false;
                int high = HexDigit(raw[i + 1]), low = HexDigit(raw[i + 2]);
                if (high < 0 || low < 0) return false;
                value += char(high * 16 + low);
                i += 2;
            } else {
                value += raw[i];
            }
        }
        return true;
    }
    return false;
}

void GameList::Expire(uint64_t nowMs) {
    // The subtraction is unsigned, so nowMs must not be earlier than a stored time, or the age
    // wraps to a huge number and the game is dropped. A game whose age equals the expiry time is
    // already gone.
    std::erase_if(games_, [&](const ListedGame& g) { return nowMs - g.announcedMs >= expiryMs_; });
}

std::vector<ListedGame> GameList::Games(uint64_t nowMs) {
    Expire(nowMs);
    return games_;
}

std::string GameList::Announce(std::string_view query, std::string_view address, uint64_t nowMs) {
    std::string name, map, players, most;
    if (!QueryValue(query, "serverName", name) || !QueryValue(query, "mapName", map))
        return Reply("400 Bad Request", "serverName and mapName are needed\r\n");
    // These two are optional: a missing key leaves the string empty, which Count turns into 0.
    QueryValue(query, "numPlayers", players);
    QueryValue(query, "maxPlayers", most);
    ListedGame game{ListField(std::move(name), kMaxListedNameLength), ListField(std::move(map), kMaxListedMapLength),
                    std::string(address), Count(players), Count(most), nowMs};
    // Expiring first frees places, so stale games do not cause a 503. A known address is replaced
    // even when the list is full, and adding at the back keeps the oldest announcement first.
    Expire(nowMs);
    auto same = std::find_if(games_.begin(), games_.end(), [&](const ListedGame& g) { return g.address == address; });
    if (same != games_.end()) {
        games_.erase(same);
    } else if (games_.size() >= capacity_) {
        return Reply("503 Service Unavailable", "the list is full\r\n");
    }
    games_.push_back(std::move(game));
    return Reply("200 OK", "OK\r\n");
}

std::string GameList::Answer(std::string_view target, std::string_view address, uint64_t nowMs) {
    size_t question = target.find('?');
    std::string_view path = target.substr(0, question);
    std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    if (path == kRegistrationPath) {
        // The address identifies a game in the list, so a host without one cannot be entered.
        if (address.empty()) return Reply("400 Bad Request", "no address to list\r\n");
        return Announce(query, address, nowMs);
    }
    if (path != kServerListPath) return Reply("404 Not Found", "not here\r\n");
    std::string body = std::string(kServerListStart) + "\r\n";
    const std::string sep = std::string(kServerListSeparator) + " ";
    for (const ListedGame& g : Games(nowMs))
        body += g.name + sep + g.address + sep + g.map + sep + std::to_string(g.numPlayers) + sep +
                std::to_string(g.maxPlayers) + "\r\n";
    body += std::string(kServerListEnd) + "\r\n";
    return Reply("200 OK", body);
}

tcp::Status Server::Start(std::string_view address, uint16_t port) {
    // Ends an earlier run first, since assigning to a std::thread that is still joinable
    // terminates the program.
    Stop();
    tcp::Status status = listener_.Listen(address, port);
    if (status != tcp::Status::Ok) return status;
    port_ = listener_.Port();
    // Must be cleared before the thread starts, or Serve would return at once.
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return tcp::Status::Ok;
}

// Joins before closing, because the thread still uses the listener until it ends. A second call
// does no harm. It must not be called from the OnRequest callback, which runs on the very thread
// being joined.
void Server::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    listener_.Close();
}

std::vector<Server::Request> Server::Requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

// Reading also drops expired games, so this needs the lock as a writer would.
std::vector<ListedGame> Server::Games() {
    std::lock_guard guard(lock_);
    return list_.Games(NowMs());
}

void Server::Serve() {
    while (!stop_) {
        tcp::Socket connection;
        tcp::Status status = listener_.Accept(connection, kAcceptPollMs);
        if (status == tcp::Status::Ok) ServeOne(connection);
    }
}

void Server::ServeOne(tcp::Socket& connection) {
    // The request up to its blank line, within the time and size a request takes.
    std::string text;
    auto start = std::chrono::steady_clock::now();
    while (text.find("\r\n\r\n") == std::string::npos && text.find("\n\n") == std::string::npos) {
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The time limit covers the whole request, not each read, so a client sending single bytes
        // cannot stretch it. Running out of time or size ends the connection without a reply or a
        // record.
        if (spent.count() >= kRequestTimeoutMs || text.size() >= kMaxRequestBytes) return;
        uint8_t buffer[1024];
        size_t got = 0;
        if (connection.Receive(buffer, got, uint32_t(kRequestTimeoutMs - spent.count())) != tcp::Status::Ok) return;
        text.append(reinterpret_cast<char*>(buffer), got);
    }
    // Whatever else was sent is read, so closing does not reset the connection under the reply.
    uint8_t rest[1024];
    size_t drained = 0;
    for (size_t got = 0; drained < kMaxRequestBytes && connection.Receive(rest, got, 0) == tcp::Status::Ok;) drained += got;
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    Request request{line, connection.PeerAddress()};
    // Only the copy for the record and the log is cleaned; the checks below use the original line.
    // The two comparisons together catch bytes above 0x7F whether char is signed or not.
    for (char& c : request.line)
        if (c < ' ' || c >= 0x7F) c = '?';
    std::string reply;
    size_t first = line.find(' '), second = first == std::string::npos ? first : line.find(' ', first + 1);
    std::string_view method, target, version;
    // Exactly two blanks are accepted. For "GET /x HTTP/1.0" they are at 3 and 6, giving "GET",
    // "/x" and "HTTP/1.0"; otherwise the views stay empty and the request gets a 400.
    if (second != std::string::npos && line.find(' ', second + 1) == std::string::npos) {
        method = std::string_view(line).substr(0, first);
        target = std::string_view(line).substr(first + 1, second - first - 1);
        version = std::string_view(line).substr(second + 1);
    }
    bool printable = std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c < 0x7F; });
    if (!printable || target.empty() || target.front() != '/' || !version.starts_with("HTTP/")) {
        reply = Reply("400 Bad Request", "not a request\r\n");
    } else if (method != "GET") {
        reply = Reply("405 Method Not Allowed", "only GET\r\n");
    }
    {
        std::lock_guard guard(lock_);
        // A reply already set means the request was refused, so it never reaches the list, though
        // it is still recorded.
        if (reply.empty()) reply = list_.Answer(target, request.peer, NowMs());
        if (requests_.size() < kMaxKeptRequests) requests_.push_back(request);
    }
    // Logging and sending happen outside the lock, so a slow client does not hold up Games or
    // Requests. The callback is read without the lock and so has to be set before Start.
    if (log_) log_(request);
    connection.Send(reply, kRequestTimeoutMs);
}

}  // namespace master
