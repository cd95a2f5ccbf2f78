/*
 * Checks the byte layout and acceptance rules of the session's wire records directly, with no
 * socket or host involved. Hellos, accepts and enumeration records are encoded, compared with
 * bytes written out by hand, then altered and given to the matching check or decode function,
 * which has to refuse them. The name rules come first because hellos and enumeration answers both
 * carry a name. The tests share only constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/session/session.h"
#include "platform/session/wire.h"

namespace {

using namespace session;
using wire::Refusal;

constexpr AppId kAppId = MakeAppId(0x23532653, 0x2658, 0x3457, {0x2A, 0x6E, 0x79, 0x9F, 0x32, 0x68, 0x70, 0x66});
// Four different version bytes make a byte-order mistake visible: on the wire they must read 04 03
// 02 01.
const Protocol kProtocol{kAppId, 0x01020304};

// Each literal becomes a view that ends at its first NUL, so a part containing a zero byte has to
// be spelled as a vector instead.
std::vector<uint8_t> Bytes(std::initializer_list<std::string_view> parts) {
    std::vector<uint8_t> out;
    for (auto p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(SessionNames, AreMadeFitWithoutSplittingACharacter) {
    // Input and expected result. The limit is 19 bytes, not characters: a euro sign after 18 bytes
    // would end at 21, so it is dropped whole. Each invalid byte turns into its own '?', but a
    // valid two-byte C1 control turns into one.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Joe Schmoe", "Joe Schmoe"},
        {"", ""},
        {"1234567890123456789", "1234567890123456789"},
        {"12345678901234567890", "1234567890123456789"},
        {"ÅÅÅÅÅÅÅÅÅÅ", "ÅÅÅÅÅÅÅÅÅ"},                         // 2-byte characters: 18 bytes kept
        {"123456789012345678€", "123456789012345678"},        // 3 bytes would not fit
        {"1234567890123456\xF0\x9F\x98\x80", "1234567890123456"},  // nor 4
        {"a\tb\nc\x7F", "a?b?c?"},                             // C0 and DEL
        {"x\xC2\x85y", "x?y"},                                // C1
        {std::string_view("nul\0x", 5), "nul?x"},
        {"\xFF\xC0\xAF", "???"},                               // invalid byte, overlong sequence
        {"\xED\xA0\x80", "???"},                               // surrogate
        {"\xE2\x82", "??"},                                    // cut-off sequence
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(FitName(in), out) << in;
        // Ties the two functions together: whatever FitName returns must pass the validity check.
        EXPECT_TRUE(wire::IsValidName(FitName(in))) << in;
    }
    EXPECT_FALSE(wire::IsValidName("12345678901234567890"));
    EXPECT_FALSE(wire::IsValidName("bell\a"));
}

TEST(SessionHello, HasItsFixedLayoutAndIsCheckedFieldByField) {
    auto hello = wire::EncodeHello(kProtocol, "Åsa");
    // The first three parts of the application id are little-endian like the version; its last
    // eight bytes keep their order. The name starts at byte 28, after the reserved word.
    std::vector<uint8_t> expected = {'T', 'V', 'K', 'H', 0x04, 0x03, 0x02, 0x01,
                                     0x53, 0x26, 0x53, 0x23, 0x58, 0x26, 0x57, 0x34,
                                     0x2A, 0x6E, 0x79, 0x9F, 0x32, 0x68, 0x70, 0x66,
                                     0, 0, 0, 0, 0xC3, 0x85, 's', 'a'};
    expected.resize(wire::kHelloSize, 0);
    EXPECT_EQ(hello, expected);
    std::string name;
    ASSERT_EQ(wire::CheckHello(hello, kProtocol, name), Refusal::None);
    EXPECT_EQ(name, "Åsa");

    auto changed = [&](size_t at, uint8_t value) {
        auto h = hello;
        h[at] = value;
        return h;
    };
    auto full = hello;
    std::fill(full.begin() + 28, full.end(), 'x');  // no NUL in the name field
    auto longer = hello;
    longer.push_back(0);
    // Here the name fills bytes 28 to 31, so 29 is the second byte of "Å", 30 is the 's', and 40
    // lies beyond the terminating NUL.
    const std::pair<std::vector<uint8_t>, Refusal> bad[] = {
        {{hello.begin(), hello.end() - 1}, Refusal::BadHello},
        {longer, Refusal::BadHello},
        {changed(0, 'X'), Refusal::BadHello},
        {changed(24, 1), Refusal::BadHello},      // reserved word
        {full, Refusal::BadHello},
        {changed(40, 'z'), Refusal::BadHello},    // bytes after the NUL
        {changed(29, 0xFF), Refusal::BadHello},   // not UTF-8
        {changed(30, 0x1B), Refusal::BadHello},   // a control character
        {changed(23, 0x67), Refusal::WrongApplication},
        {changed(4, 0x05), Refusal::WrongVersion},
    };
    for (const auto& [bytes, refusal] : bad) {
        // Reset every round to show that a refused hello leaves the caller's string alone.
        name = "untouched";
        EXPECT_EQ(wire::CheckHello(bytes, kProtocol, name), refusal);
        EXPECT_EQ(name, "untouched");
    }
}

TEST(SessionAccept, CarriesAValidPlayerIdOfTheSameVersion) {
    EXPECT_EQ(wire::EncodeAccept(kProtocol, 0x0A0B0C0D),
              (std::vector<uint8_t>{'T', 'V', 'K', 'A', 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(wire::DecodeAccept(wire::EncodeAccept(kProtocol, 2), kProtocol), PlayerId(2));
    // These ids have meanings of their own, so an accept naming one as the new player must not
    // decode.
    for (PlayerId reserved : {kAllPlayers, kHostId, kNoPlayer})
        EXPECT_FALSE(wire::DecodeAccept(wire::EncodeAccept(kProtocol, reserved), kProtocol));
    EXPECT_FALSE(wire::DecodeAccept(wire::EncodeAccept(Protocol{kAppId, 9}, 2), kProtocol));
    auto longer = wire::EncodeAccept(kProtocol, 2);
    longer.push_back(0);
    EXPECT_FALSE(wire::DecodeAccept(longer, kProtocol));
}

TEST(SessionEnumeration, AnswerIsAsLongAsTheQueryAndOnlyForAValidQuery) {
    auto query = wire::EncodeEnumQuery(kProtocol, 0xCAFE0001);
    ASSERT_EQ(query.size(), wire::kEnumRecordSize);
    EXPECT_EQ(std::vector<uint8_t>(query.begin(), query.begin() + 8), Bytes({"TVKQ", "\x04\x03\x02\x01"}));
    // The query's number sits little-endian at byte 24; the decoder later needs the same number to
    // match an answer to its query.
    EXPECT_EQ(std::vector<uint8_t>(query.begin() + 24, query.begin() + 28), (std::vector<uint8_t>{0x01, 0x00, 0xFE, 0xCA}));
    EXPECT_TRUE(wire::IsEnumRecord(query));

    InstanceId instance;
    // Distinct bytes, so that a shifted or reordered instance would not compare equal after
    // decoding.
    for (size_t i = 0; i < instance.size(); ++i) instance[i] = uint8_t(0xA0 + i);
    auto answer = wire::AnswerEnumQuery(query, kProtocol, instance, "Big Arena");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->size(), query.size());
    EXPECT_EQ(std::vector<uint8_t>(answer->begin(), answer->begin() + 4), Bytes({"TVKR"}));
    EXPECT_EQ((*answer)[28], 0xA0);
    EXPECT_EQ(std::string(answer->begin() + 44, answer->begin() + 53), "Big Arena");
    EXPECT_TRUE(wire::IsEnumRecord(*answer));
    auto decoded = wire::DecodeEnumAnswer(*answer, kProtocol, 0xCAFE0001);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->instance, instance);
    EXPECT_EQ(decoded->sessionName, "Big Arena");

    // Queries that get no answer.
    auto changed = [&](size_t at, uint8_t value) {
        auto q = query;
        q[at] = value;
        return q;
    };
    auto longer = query;
    longer.push_back(0);
    // The altered bytes hit the tag, version, application id and the zero filler after the number.
    // The last entry is an answer, which must not itself be answered.
    for (const auto& q : {std::vector<uint8_t>(query.begin(), query.end() - 1), longer, changed(3, 'R'),
                          changed(4, 0), changed(8, 0), changed(40, 1), *answer})
        EXPECT_FALSE(wire::AnswerEnumQuery(q, kProtocol, instance, "x"));

    // Answers that are not taken.
    auto badName = *answer;
    badName[45] = 0x01;
    auto unterminated = *answer;
    std::fill(unterminated.begin() + 44, unterminated.end(), 'n');
    // A number that is off by one is enough to reject an answer, so a reply to a different query
    // is not mistaken for this one's.
    EXPECT_FALSE(wire::DecodeEnumAnswer(*answer, kProtocol, 0xCAFE0002));
    EXPECT_FALSE(wire::DecodeEnumAnswer(*answer, Protocol{kAppId, 5}, 0xCAFE0001));
    EXPECT_FALSE(wire::DecodeEnumAnswer(badName, kProtocol, 0xCAFE0001));
    EXPECT_FALSE(wire::DecodeEnumAnswer(unterminated, kProtocol, 0xCAFE0001));
    EXPECT_FALSE(wire::DecodeEnumAnswer(query, kProtocol, 0xCAFE0001));

    EXPECT_FALSE(wire::IsEnumRecord(Bytes({"TVK"})));
    EXPECT_FALSE(wire::IsEnumRecord(wire::EncodeHello(kProtocol, "x")));
}

TEST(SessionAddress, ResolvesDottedAndLocalNames) {
    EXPECT_EQ(ResolveAddress("127.0.0.2", 2363), (Address{0x7F000002, 2363}));
    EXPECT_EQ(ResolveAddress("localhost", 80), (Address{0x7F000001, 80}));
    EXPECT_FALSE(ResolveAddress("", 2363));
    // The view's 14 bytes include the NUL and what follows. Stopping at the NUL would wrongly
    // resolve this as 127.0.0.1.
    EXPECT_FALSE(ResolveAddress(std::string_view("127.0.0.1\0evil", 14), 1));
    EXPECT_EQ(ToString(Address{0xC0A80102, 2363}), "192.168.1.2:2363");
}

}  // namespace
