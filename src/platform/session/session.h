// The session service: one host and the clients connected to it, exchanging messages over UDP.
//
// A host serves one session on a port; a client finds hosts, connects with the player's name and
// then talks to that host only. Everything a host or client has to tell its owner (a player
// arrived or left, a message came in, the session ended) is handed over inside Service, on the
// calling thread; no send and no other call ever calls the handler. What is sent goes out at the
// next Service or Flush. An endpoint belongs to one thread.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace session {

// Players are numbered by the host. An id is stable for the session and never reused in it.
using PlayerId = uint32_t;
inline constexpr PlayerId kAllPlayers = 0;          // Host::SendTo target: every player
inline constexpr PlayerId kHostId = 1;              // the sender of everything a client receives
inline constexpr PlayerId kNoPlayer = 0xFFFFFFFFu;  // never a player's id

inline constexpr uint16_t kDefaultPort = 2363;
// Player and session names travel in 20-byte fields: at most 19 bytes of UTF-8 and a NUL.
inline constexpr size_t kMaxNameBytes = 19;

// An IPv4 address and port, both in host byte order (127.0.0.1 is 0x7F000001).
struct Address {
    uint32_t ip = 0;
    uint16_t port = 0;
    friend bool operator==(const Address&, const Address&) = default;
};

// "a.b.c.d:port".
std::string ToString(const Address& address);
// A dotted IPv4 address, or a host name that is looked up. Nothing when it cannot be resolved.
std::optional<Address> ResolveAddress(std::string_view hostName, uint16_t port);

// Which game a session belongs to. Hosts and clients only deal with each other when the
// application id and the version are the same.
using AppId = std::array<uint8_t, 16>;
struct Protocol {
    AppId appId{};
    uint32_t version = 1;
};

// The 16 bytes of the GUID {d1-d2-d3-d4[0..1]-d4[2..7]} in the order Windows keeps them.
constexpr AppId MakeAppId(uint32_t d1, uint16_t d2, uint16_t d3, std::array<uint8_t, 8> d4) {
    AppId id{};
    for (int i = 0; i < 4; ++i) id[i] = uint8_t(d1 >> (8 * i));
    for (int i = 0; i < 2; ++i) id[4 + i] = uint8_t(d2 >> (8 * i));
    for (int i = 0; i < 2; ++i) id[6 + i] = uint8_t(d3 >> (8 * i));
    for (int i = 0; i < 8; ++i) id[8 + i] = d4[i];
    return id;
}

// A name made fit to send: invalid UTF-8 and control characters become '?', and the text is
// cut to kMaxNameBytes without splitting a character.
std::string FitName(std::string_view name);

// Guaranteed messages are retried until they arrive. Both kinds travel on one ordered stream:
// a message never arrives after one sent later, so a lost not-guaranteed message is simply
// missing, and none overtakes an earlier guaranteed one.
enum class Delivery { Guaranteed, NotGuaranteed };

enum class EventKind {
    PlayerCreated,    // host: a client connected and said a valid hello; `name` is its player name
    PlayerDestroyed,  // host: a created player left, was dropped or went silent
    Received,         // a message from `player` (kHostId on a client), `data` its exact bytes
    SessionEnded,     // client: the host closed, dropped this client or went silent
};

// Valid only during the handler call: copy what is kept.
struct Event {
    EventKind kind;
    PlayerId player = 0;
    std::string_view name;
    std::span<const uint8_t> data;
};
using EventHandler = std::function<void(const Event&)>;

struct HostOptions {
    std::string bindAddress;       // dotted IPv4 address to bind; empty for every interface
    uint16_t port = kDefaultPort;  // 0 picks a free port (see Host::Port)
    std::string sessionName;       // sent in enumeration answers, made fit with FitName
    size_t maxClients = 32;        // connections beyond this are not answered
    // Connections from one IP address beyond this are not answered, so that one machine cannot
    // hold every slot. Eight is a whole game's players behind one router.
    size_t maxClientsPerAddress = 8;
    uint32_t helloTimeoutMs = 3000;  // a connection that has not said a valid hello by then is dropped
    uint32_t timeoutMs = 10000;      // a client silent this long is dropped
    size_t maxMessageBytes = 1 << 20;  // longer messages are neither sent nor accepted
    uint32_t closeMs = 100;            // how long closing waits for the goodbyes to be delivered
};

struct ClientOptions {
    uint32_t timeoutMs = 10000;  // a host silent this long ends the session
    size_t maxMessageBytes = 1 << 20;
    uint32_t closeMs = 100;
};

struct EnumOptions {
    int tries = 3;             // queries sent, retryMs apart
    uint32_t retryMs = 100;
    uint32_t timeoutMs = 1000;  // how long answers are awaited after the last query
    // Where a query without a host name goes. Tests name loopback addresses here.
    std::vector<uint32_t> broadcastIps = {0xFFFFFFFFu};
};

using InstanceId = std::array<uint8_t, 16>;

// One host that answered an enumeration.
struct HostAnswer {
    std::string sessionName;
    InstanceId instance{};  // random, made when the session was hosted
    Address address;        // where the answer came from: the host's game port
};

class Host {
public:
    // Closing tells every client that the session ended, after what was sent to it when it
    // confirms within closeMs, else at once.
    virtual ~Host() = default;
    virtual uint16_t Port() const = 0;
    // To one player, or to every created player with kAllPlayers. Unknown ids are ignored.
    // A not-guaranteed message given a time-out is dropped when it is still waiting (see
    // BytesWaiting) more than timeoutMs after this call: it arrives in time or not at all.
    virtual void SendTo(PlayerId to, std::span<const uint8_t> data, Delivery delivery, uint32_t timeoutMs = 0) = 0;
    // Ends a player's connection once what was sent to it has been delivered. Its
    // PlayerDestroyed follows in a later Service.
    virtual void Disconnect(PlayerId player) = 0;
    // Ends a player's connection now: what waits for it is dropped, and it is told when it can
    // still hear. Its PlayerDestroyed follows in a later Service.
    virtual void Drop(PlayerId player) = 0;
    // Bytes sent to the player and not yet delivered (guaranteed ones until acknowledged).
    virtual size_t BytesWaiting(PlayerId player) const = 0;
    virtual uint32_t RoundTripMs(PlayerId player) const = 0;
    // Sends what is queued, takes in what arrived and hands every event to the handler, until
    // nothing is left or budgetMs has passed; what the handler sends goes out too. The handler
    // may send but must not destroy the host.
    virtual void Service(uint32_t budgetMs, const EventHandler& handler) = 0;
    // Sends what is queued now.
    virtual void Flush() = 0;
};

class Client {
public:
    // Closing says goodbye to the host after what was sent, waiting at most closeMs.
    virtual ~Client() = default;
    // Asks the host at hostName, or every address of EnumOptions::broadcastIps when hostName is
    // empty, for sessions of this protocol on the port. Blocks for the whole enumeration (a named
    // host: until it answered). Each session appears once, in the order of first answers.
    // False when the host name cannot be resolved or no query could be sent.
    virtual bool EnumHosts(std::string_view hostName, uint16_t port, const EnumOptions& options,
                           std::vector<HostAnswer>& answers) = 0;
    // Connects and says hello with the name (made fit with FitName). Blocks until the host has
    // accepted the hello (true) or refused it, or timeoutMs passed (false).
    virtual bool Connect(const Address& host, std::string_view playerName, uint32_t timeoutMs) = 0;
    // From an accepted Connect until the session ended or this client closed.
    virtual bool Connected() const = 0;
    // To the host. Ignored while not connected.
    virtual void Send(std::span<const uint8_t> data, Delivery delivery) = 0;
    virtual size_t BytesWaiting() const = 0;
    virtual uint32_t RoundTripMs() const = 0;
    // As Host::Service. After SessionEnded the client may connect again.
    virtual void Service(uint32_t budgetMs, const EventHandler& handler) = 0;
    virtual void Flush() = 0;
};

// Makes hosts and clients of one back end. Null when the endpoint cannot be made (for a host:
// the port is taken).
class Network {
public:
    virtual ~Network() = default;
    virtual std::unique_ptr<Host> CreateHost(const Protocol& protocol, const HostOptions& options) = 0;
    virtual std::unique_ptr<Client> CreateClient(const Protocol& protocol, const ClientOptions& options) = 0;
};

// The real back end: ENet over UDP. Null when the network layer cannot start.
std::unique_ptr<Network> CreateEnetNetwork();

}  // namespace session
