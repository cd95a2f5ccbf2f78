/*
 * Builds RIFF files in memory, walks them with a RiffReader and checks what it finds, how much it
 * reads and which message a damaged file gives. Descend looks for a chunk inside a parent and
 * enters it, Read is held to the bounds of that chunk, and Ascend leaves it so that the search in
 * the parent can go on behind it. The id and form codes given to Descend narrow the search, while
 * 0 accepts whatever comes. The last test opens a file from disk through a path that differs in
 * case and slashes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "platform/audio/riff.h"
#include "support/temp_dir.h"

namespace {

using audio::FourCC;
using audio::RiffChunk;
using audio::RiffReader;
using namespace audiotest;

TEST(Riff, WalksAWaveFileChunkByChunkWithinBounds) {
    audio::WaveFormat f = audio::PcmFormat(1, 8000, 8);
    std::vector<uint8_t> list;
    PutId(list, "INFO");
    PutChunk(list, "INAM", {'h', 'i', 't'});  // odd size: padded
    std::vector<uint8_t> extra;
    PutChunk(extra, "LIST", list);
    std::vector<uint8_t> pcm = {1, 2, 3, 4, 5};
    RiffReader reader(Wave(f, pcm, extra));

    RiffChunk riff, fmt, info, name, data;
    std::string error;
    ASSERT_TRUE(reader.Descend(riff, nullptr, FourCC("RIFF"), FourCC("WAVE"), &error)) << error;
    EXPECT_EQ(riff.form, FourCC("WAVE"));
    EXPECT_EQ(riff.end, reader.FileSize());
    ASSERT_TRUE(reader.Descend(fmt, &riff, FourCC("fmt "), 0, &error)) << error;
    uint8_t bytes[64];
    EXPECT_EQ(reader.Read(bytes, sizeof bytes), 16u) << "reads stop at the end of the chunk";
    EXPECT_EQ(bytes[2], 1);  // mono
    reader.Ascend(fmt);

    ASSERT_TRUE(reader.Descend(info, &riff, FourCC("LIST"), FourCC("INFO"), &error)) << error;
    ASSERT_TRUE(reader.Descend(name, &info, 0, 0, &error)) << error;
    EXPECT_EQ(name.id, FourCC("INAM"));
    EXPECT_EQ(reader.Read(bytes, sizeof bytes), 3u);
    // The three bytes of INAM are followed by a pad byte, which Ascend has to step over as well,
    // or the next search would start on the pad.
    reader.Ascend(name);
    EXPECT_FALSE(reader.Descend(name, &info, 0, 0, &error)) << "the list holds one chunk";
    reader.Ascend(info);

    ASSERT_TRUE(reader.Descend(data, &riff, FourCC("data"), 0, &error)) << error;
    EXPECT_EQ(data.size, 5u);
    EXPECT_EQ(reader.Read(bytes, 3), 3u);
    // Asks for 64 bytes with two left in the chunk. The count is cut to 2, which also keeps the
    // write inside the array, as the target starts three bytes in.
    EXPECT_EQ(reader.Read(bytes + 3, sizeof bytes), 2u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), pcm);
    EXPECT_EQ(reader.Read(bytes, 1), 0u);
    // Seek counts from the start of the chunk's data, so offset 4 of 5 leaves one byte to read.
    reader.Seek(data, 4);
    EXPECT_EQ(reader.Read(bytes, sizeof bytes), 1u);
    EXPECT_EQ(bytes[0], 5);

    // A chunk that is not there, searched for from the start of the file again.
    reader.Seek(riff, 0);
    EXPECT_FALSE(reader.Descend(data, &riff, FourCC("cue "), 0, &error));
    EXPECT_EQ(error, "no chunk 'cue '");
    reader.Seek(riff, 0);
    EXPECT_TRUE(reader.Descend(data, &riff, FourCC("data"), 0, &error)) << "skips fmt and the odd LIST";
}

TEST(Riff, DamagedFilesAreErrorsNotOverreads) {
    // 48 bytes in all: the RIFF header (8), then 40 made up of the form type (4), fmt (8 + 16) and
    // data (8 + 4). The offsets patched below rest on this layout.
    auto wave = [] { return Wave(audio::PcmFormat(1, 8000, 16), {0, 0, 0, 0}); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;  // of the first descent that fails
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "no chunk 'RIFF' of form 'WAVE'"});
    cases.push_back({"header cut short", {'R', 'I', 'F', 'F', 200}, "no chunk 'RIFF' of form 'WAVE'"});
    {
        auto b = wave();
        std::memcpy(b.data(), "RIFX", 4);
        cases.push_back({"not RIFF", b, "no chunk 'RIFF' of form 'WAVE'"});
    }
    {
        auto b = wave();
        std::memcpy(b.data() + 8, "AVI ", 4);
        cases.push_back({"not WAVE", b, "no chunk 'RIFF' of form 'WAVE'"});
    }
    {
        auto b = wave();
        b[4] += 1;  // claims one byte more than the file holds
        cases.push_back({"RIFF longer than the file", b,
                         "the file is truncated: chunk 'RIFF' holds 41 bytes, 40 are left in the file"});
    }
    {
        auto b = wave();
        b.resize(b.size() - 1);
        cases.push_back({"file cut short", b,
                         "the file is truncated: chunk 'RIFF' holds 40 bytes, 39 are left in the file"});
    }
    {
        auto b = wave();
        b[16] = 0xFF, b[17] = 0xFF, b[18] = 0xFF, b[19] = 0xFF;  // "fmt " size 4 GiB
        cases.push_back({"fmt longer than RIFF", b, "chunk 'fmt ' is larger than what holds it"});
    }
    {
        auto b = wave();
        // An offset, not a length: the last 4 bytes are samples and the 4 before them the size
        // field, so 48 - 4 - 4 = 40.
        size_t dataSize = b.size() - 4 - 4;
        b[dataSize] = 0x05;  // "data" of 5 bytes where 4 are left
        cases.push_back({"data longer than RIFF", b, "chunk 'data' is larger than what holds it"});
    }
    {
        std::vector<uint8_t> b;
        // The chunk is whole, but its two bytes cannot hold the four of a form type.
        PutChunk(b, "RIFF", {'W', 'A'});
        cases.push_back({"RIFF without form", b, "chunk 'RIFF' has no form type"});
    }
    {
        std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
        PutChunk(body, "fmt ", FmtChunk(audio::PcmFormat(1, 8000, 16)));
        std::vector<uint8_t> b;
        PutChunk(b, "RIFF", body);
        cases.push_back({"no data chunk", b, "no chunk 'data'"});
    }

    for (const Case& c : cases) {
        RiffReader reader(c.bytes);
        RiffChunk riff, chunk;
        std::string error;
        // The chain stops at the first descent that fails, so error keeps the message of that one.
        // The comma operator leaves fmt before the search for data.
        bool ok = reader.Descend(riff, nullptr, FourCC("RIFF"), FourCC("WAVE"), &error) &&
                  reader.Descend(chunk, &riff, FourCC("fmt "), 0, &error) &&
                  (reader.Ascend(chunk), reader.Descend(chunk, &riff, FourCC("data"), 0, &error));
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(Riff, OpensDataPathsAndSaysWhyWhenItCannot) {
    tvtest::TempDir dir;
    // The length is passed because the size field contains NULs, which would otherwise end the
    // string early. A size of 4 covers the form type alone.
    dir.Write("Sounds/Shot.WAV", std::string("RIFF\x04\0\0\0WAVE", 12));
    std::string error;
    auto reader = RiffReader::Open(dir / "Sounds//shot.wav", &error);
    ASSERT_TRUE(reader) << error;
    RiffChunk riff;
    EXPECT_TRUE(reader->Descend(riff, nullptr, FourCC("RIFF"), FourCC("WAVE")));
    EXPECT_FALSE(RiffReader::Open(dir / "Sounds//none.wav", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
