// The WAVE reader on every PCM shape and on damaged files.
#include <gtest/gtest.h>

#include "platform/audio/fixtures.h"
#include "platform/audio/internal.h"
#include "shell/sound/sound.h"
#include "shell/sound/wave_file.h"

namespace {

using audiotest::Put16;
using audiotest::Put32;
using audiotest::PutChunk;
using audiotest::PutId;

// Wraps ready-made chunk bytes in a RIFF chunk of type WAVE. The bytes are not checked, so a test
// can pass chunks in any order, leave some out, or pass bytes that form no chunk.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> body;
    PutId(body, "WAVE");
    body.insert(body.end(), chunks.begin(), chunks.end());
    std::vector<uint8_t> file;
    PutChunk(file, "RIFF", body);
    return file;
}

// Reads from the current position, so a second call needs ResetFile first to see the samples
// again. The buffer has 10 bytes to spare, so a Read that ran past the samples would return too
// many bytes and fail the comparison.
std::vector<uint8_t> ReadAll(WaveFile& wave) {
    std::vector<uint8_t> out(wave.DataSize() + 10);
    out.resize(wave.Read(out.data(), out.size()));
    return out;
}

TEST(WaveFile, ReadsEveryPcmShapeWithChunksAroundTheSamples) {
    std::vector<uint8_t> odd;
    PutChunk(odd, "LIST", {'I', 'N', 'F', 'O', 'x'});  // odd size: a pad byte follows
    for (uint16_t bits : {8, 16}) {
        for (uint16_t channels : {1, 2}) {
            for (uint32_t rate : {11025u, 22050u, 44100u}) {
                audio::WaveFormat f = audio::PcmFormat(channels, rate, bits);
                std::vector<uint8_t> pcm = audiotest::Tone(f, 20);
                WaveFile wave;
                std::string error;
                ASSERT_TRUE(wave.Open(audiotest::Wave(f, pcm, odd), &error)) << error;
                EXPECT_EQ(wave.Format().bitsPerSample, bits);
                EXPECT_EQ(wave.Format().channels, channels);
                EXPECT_EQ(wave.Format().samplesPerSec, rate);
                EXPECT_EQ(wave.Format().blockAlign, channels * bits / 8);
                EXPECT_EQ(wave.DataSize(), pcm.size());
                EXPECT_EQ(ReadAll(wave), pcm);
                EXPECT_EQ(ReadAll(wave).size(), 0u) << "the samples are used up";
                wave.ResetFile();
                EXPECT_EQ(ReadAll(wave), pcm);
            }
        }
    }
}

// Each case must fail for its own reason, and the WaveFile must then behave as empty: no data size
// and nothing to read.
TEST(WaveFile, DamagedFilesFailWithAReason) {
    audio::WaveFormat f = audio::PcmFormat(1, 22050, 16);
    std::vector<uint8_t> fmt = audiotest::FmtChunk(f);
    // Fourteen bytes stop just before the bits per sample, the last field of the 16-byte format.
    std::vector<uint8_t> shortFmt(fmt.begin(), fmt.begin() + 14), samples = {1, 2, 3, 4};
    std::vector<uint8_t> noData, tooShort, notWave = audiotest::Wave(f, samples), truncated = audiotest::Wave(f, samples);
    PutChunk(noData, "fmt ", fmt);
    PutChunk(tooShort, "fmt ", shortFmt);
    PutChunk(tooShort, "data", samples);
    // Byte 8 follows the RIFF id and its 4-byte size, so the form type becomes "AAVE".
    notWave[8] = 'A';
    // The sizes in the headers stay as written, so the file now promises two more bytes than it
    // holds.
    truncated.resize(truncated.size() - 2);
    std::vector<uint8_t> cutInHeader = truncated;
    // Ten bytes end halfway through the word WAVE.
    cutInHeader.resize(10);
    // Six bytes hold the RIFF id and half of its 4-byte size.
    std::vector<uint8_t> cutInId(truncated.begin(), truncated.begin() + 6);
    std::vector<uint8_t> cutInData = audiotest::Wave(f, std::vector<uint8_t>(400, 7));
    cutInData.resize(cutInData.size() - 300);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a WAVE file"},
        {"not WAVE", notWave, "not a WAVE file"},
        {"truncated", truncated, "truncated"},
        {"cut in its header", cutInHeader, "truncated"},
        {"cut in its first chunk's size", cutInId, "truncated"},
        {"cut in its samples", cutInData, "truncated"},
        {"no format", Riff(samples), "no format"},
        {"short format", Riff(tooShort), "shorter than 16 bytes"},
        {"no samples", Riff(noData), "no samples"},
    };
    // The "no format" case passes four loose bytes where chunks belong, too few for an 8-byte
    // chunk header; the expected reason is still the missing format, not truncation.
    for (const Case& c : cases) {
        WaveFile wave;
        std::string error;
        EXPECT_FALSE(wave.Open(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(wave.DataSize(), 0u);
        uint8_t byte;
        EXPECT_EQ(wave.Read(&byte, 1), 0u);
    }
}

// Files as other tools write them: chunks in any order under "RIFF", a 20-byte format with an
// empty extra part, and the extensible format whose sub-format is PCM.
TEST(WaveFile, ReadsTheShapesOtherToolsWrite) {
    const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8};
    // Builds a 40-byte extensible format: the 16 common bytes, a 2-byte extra size, then the 22
    // extra bytes it announces (2 for the valid bits, 4 for the channel mask, 16 for the
    // sub-format).
    auto extensible = [](uint16_t bits, uint16_t valid, uint8_t subFormat) {
        std::vector<uint8_t> fmt = audiotest::FmtChunk(audio::PcmFormat(2, 22050, bits));
        // Overwrites the tag, stored low byte first, with 0xFFFE, the mark of an extensible
        // format.
        fmt[0] = 0xFE, fmt[1] = 0xFF;
        Put16(fmt, 22);
        Put16(fmt, valid);
        Put32(fmt, 3);  // front left and right
        // The first byte of the identifier selects the sample type, 1 for PCM and 3 for float; the
        // rest is common to both.
        const uint8_t guid[16] = {subFormat, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guid, guid + 16);
        return fmt;
    };
    std::vector<uint8_t> pcm20 = audiotest::FmtChunk(audio::PcmFormat(1, 22050, 16));
    Put16(pcm20, 0);
    Put16(pcm20, 0);  // 20 bytes: an extra size of 0 and two bytes of slack
    std::vector<uint8_t> adpcm20 = pcm20;
    adpcm20[0] = 2;

    // `bits` and `tag` are what Format() must report after Open. Extensible PCM is reported as
    // plain PCM, tag 1, while float keeps 0xFFFE. With 12 valid bits in 16, the container size of
    // 16 is what counts.
    struct Case {
        const char* what;
        std::vector<uint8_t> fmt;
        bool dataFirst;
        uint16_t bits, tag;
        const char* refused;  // the buffer check's reason, or null when the sound is accepted
    } cases[] = {
        {"samples before the format", audiotest::FmtChunk(audio::PcmFormat(1, 22050, 16)), true, 16, 1, nullptr},
        {"PCM with 20 format bytes", pcm20, false, 16, 1, nullptr},
        {"ADPCM with an empty extra part", adpcm20, false, 16, 2, "not PCM"},
        {"extensible PCM, 16 bits", extensible(16, 16, 1), false, 16, 1, nullptr},
        {"extensible PCM, 8 bits, before the format", extensible(8, 8, 1), true, 8, 1, nullptr},
        {"extensible PCM, 24 bits", extensible(24, 24, 1), false, 24, 1, "24 bits"},
        {"extensible PCM, 12 of 16 bits used", extensible(16, 12, 1), false, 16, 1, nullptr},
        {"extensible float", extensible(16, 16, 3), false, 16, 0xFFFE, "not PCM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> chunks;
        if (c.dataFirst) PutChunk(chunks, "data", samples);
        PutChunk(chunks, "LIST", {'I', 'N', 'F', 'O'});
        PutChunk(chunks, "fmt ", c.fmt);
        if (!c.dataFirst) PutChunk(chunks, "data", samples);
        WaveFile wave;
        std::string error;
        ASSERT_TRUE(wave.Open(Riff(chunks), &error)) << error;
        EXPECT_EQ(wave.Format().formatTag, c.tag);
        EXPECT_EQ(wave.Format().bitsPerSample, c.bits);
        EXPECT_EQ(ReadAll(wave), samples);
        wave.ResetFile();
        EXPECT_EQ(ReadAll(wave), samples);
        std::string why;
        // Open accepts every case here, even formats that cannot be played; refusing those is left
        // to this check, which returns 0 and a reason. The eight sample bytes are whole blocks in
        // each accepted case: blocks of 2 bytes for mono 16-bit and stereo 8-bit, 4 for stereo
        // 16-bit.
        uint32_t size = audio::detail::CheckBuffer(wave.Format(), samples.size(), &why);
        if (c.refused) {
            EXPECT_EQ(size, 0u);
            EXPECT_NE(why.find(c.refused), std::string::npos) << why;
        } else {
            EXPECT_EQ(size, samples.size()) << why;
        }
    }
}

TEST(WaveFile, ExtraFormatBytesStayInsideTheirChunk) {
    // `present` counts the bytes after the 16 common ones, including the 2-byte size field that
    // holds `declared`. With 0 present, even that field is absent.
    auto fmtWith = [](uint16_t tag, uint16_t declared, size_t present) {
        std::vector<uint8_t> fmt = audiotest::FmtChunk(audio::PcmFormat(1, 22050, 16));
        fmt[0] = uint8_t(tag);
        if (present >= 2) Put16(fmt, declared);
        for (size_t i = 2; i < present; ++i) fmt.push_back(uint8_t(0xE0 + i));
        std::vector<uint8_t> chunks;
        PutChunk(chunks, "fmt ", fmt);
        PutChunk(chunks, "data", {9, 9});
        return Riff(chunks);
    };
    // The extra part is limited by what the chunk holds: 60000 declared with 4 present leaves 4 -
    // 2 = 2 bytes. A PCM tag yields none, although 8 are declared and there.
    struct Case {
        uint16_t tag, declared;
        size_t present, extra;
    } cases[] = {{2, 4, 6, 4}, {2, 60000, 4, 2}, {2, 0, 0, 0}, {1, 8, 10, 0}};
    for (const Case& c : cases) {
        WaveFile wave;
        ASSERT_TRUE(wave.Open(fmtWith(c.tag, c.declared, c.present)));
        EXPECT_EQ(wave.ExtraFormatBytes().size(), c.extra) << c.declared;
        EXPECT_EQ(ReadAll(wave), (std::vector<uint8_t>{9, 9})) << "the samples are found after the format";
    }
}

TEST(WaveFile, ShortReadsArePaddedWithTheSilenceOfTheFormat) {
    for (uint16_t bits : {8, 16}) {
        WaveFile wave;
        ASSERT_TRUE(wave.Open(audiotest::Wave(audio::PcmFormat(1, 22050, bits), {1, 2, 3, 4})));
        // 8-bit PCM is unsigned with its midpoint at 0x80, whereas 16-bit samples are signed and
        // rest at 0.
        uint8_t silence = bits == 8 ? 0x80 : 0;
        EXPECT_EQ(FillBuffer(wave, 7, false), (std::vector<uint8_t>{1, 2, 3, 4, silence, silence, silence}));
        // With repeat on, the four bytes start over until the buffer is full: 4 + 4 + 2 = 10.
        EXPECT_EQ(FillBuffer(wave, 10, true), (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
        // Starts at byte 1 again although the earlier fills read past it, so each fill begins at
        // the first sample.
        EXPECT_EQ(FillBuffer(wave, 3, false), (std::vector<uint8_t>{1, 2, 3}));
    }
}

}  // namespace
