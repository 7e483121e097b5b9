/*
 * Exercises the sound file decoders behind CFileSND: the choice of decoder from a file name, the
 * format and data length found on opening, and reads up to and past the end of the data. Small
 * helpers build wave files field by field, so a test can damage one value and keep the rest
 * plausible. A test writes its bytes into a temporary directory, opens them with a decoder, where
 * 0 means success, and compares what Read delivers. Read is held to return the full requested
 * length whether it loops, pads with silence or finds its file cut short.
 */
#include "engine/debug/ErrorLog.h"
#include "engine/sound/FileOGG.h"
#include "engine/sound/FileSND.h"
#include "engine/sound/FileWAV.h"
#include "support/ErrorLog.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace testing_support;

namespace {

// The low byte goes first whatever the byte order of the host, as wave headers need it: 22050
// (0x5622) becomes 22 56 00 00.
std::string Le32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    return s;
}

std::string Le16(uint16_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A wave file built field by field, for the damaged variants.
std::string Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avg, uint16_t bits, uint32_t fmtSize,
    const std::string& data, bool withData = true, uint32_t dataSizeField = 0xFFFFFFFF)
{
    // Block align is worked out from channels and bits, but avg is taken from the caller, so the
    // two can be made to disagree. The integer division gives a block align of 0 for mono 4-bit
    // data (1 * 4 / 8).
    std::string fmt = Le16(tag) + Le16(channels) + Le32(rate) + Le32(avg)
        + Le16(static_cast<uint16_t>(channels * bits / 8)) + Le16(bits);
    // The fields above make 16 bytes. A fmtSize of 14 cuts off the bits field and 20 appends four
    // zero bytes; the chunk header declares the same length, so the chunk that follows is still
    // found.
    fmt.resize(fmtSize, '\0');
    std::string body = "WAVEfmt " + Le32(fmtSize) + fmt;
    if (withData) {
        // 0xFFFFFFFF asks for the real size of data; another value is written as it stands, so a
        // header can promise more bytes than follow it.
        body += "data"
            + Le32(dataSizeField == 0xFFFFFFFF ? static_cast<uint32_t>(data.size()) : dataSizeField) + data;
    }
    return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

std::string ReadAll(CFileSND& file, int length, bool loop)
{
    // The filler differs from both kinds of silence, 0x00 and 0x80, so bytes that Read leaves
    // untouched cannot pass for padding.
    std::string out(static_cast<size_t>(length), '\x55');
    EXPECT_EQ(file.Read(out.data(), length, loop), length);
    return out;
}

} // namespace

TEST(SoundFile, DecoderIsChosenByExtension)
{
    // Case is ignored and the last extension of the final path component decides: x.ogg.wav is a
    // wave file, and the dot in dir.wav/file does not count.
    struct Case {
        const char* name;
        const char* kind;
    } cases[] = {{"a.wav", "wav"}, {"data/snd/B.WAV", "wav"}, {"c.Ogg", "ogg"}, {"x.ogg.wav", "wav"},
        {"d.mp3", ""}, {"noext", ""}, {"dir.wav/file", ""}};
    for (const Case& c : cases) {
        std::unique_ptr<CFileSND> decoder(sndCreateDecoder(c.name));
        // A dynamic_cast of a null pointer yields null, so a name that gets no decoder falls
        // through to the empty kind.
        const std::string kind = dynamic_cast<CFileWAV*>(decoder.get()) ? "wav"
            : dynamic_cast<CFileOGG*>(decoder.get())                    ? "ogg"
                                                                        : "";
        EXPECT_EQ(kind, c.kind) << c.name;
    }
}

TEST(SoundFile, WavOpensWithItsFormatAndData)
{
    TempDir dir;
    const std::string pcm = RampPcm(2, 16, 100);
    // An unknown chunk before "fmt " and an odd-sized one before "data" are skipped.
    std::string body = "WAVE" + std::string("LIST") + Le32(3) + "abc" + std::string(1, '\0') + "fmt "
        + Le32(16) + Le16(1) + Le16(2) + Le32(22050) + Le32(88200) + Le16(4) + Le16(16) + "data"
        + Le32(static_cast<uint32_t>(pcm.size())) + pcm;
    // The LIST chunk declares 3 bytes but takes up 4, because RIFF pads odd chunks to an even
    // length. A reader that skipped just 3 would look for "fmt " one byte too early.
    WriteWholeFile(dir.File("a.wav"), "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body);
    CFileWAV wav;
    ASSERT_EQ(wav.Open(dir.File("a.wav").c_str()), 0);
    EXPECT_EQ(wav.format.formatTag, 1);
    EXPECT_EQ(wav.format.channels, 2);
    EXPECT_EQ(wav.format.samplesPerSec, 22050u);
    EXPECT_EQ(wav.format.avgBytesPerSec, 88200u);
    EXPECT_EQ(wav.format.blockAlign, 4);
    EXPECT_EQ(wav.format.bitsPerSample, 16);
    // A 16-byte format chunk ends before the extra size field, so the decoder has to supply the 0
    // itself.
    EXPECT_EQ(wav.format.extraSize, 0);
    // 100 frames of 2 channels with 2 bytes each make 400 bytes.
    EXPECT_EQ(wav.dataSize, 400u);
    EXPECT_EQ(ReadAll(wav, 400, false), pcm);
}

TEST(SoundFile, BrokenWavFilesFailToOpen)
{
    // Byte rates mostly follow the damaged value, as in 44100 * 3 = 132300 for 24 bits, so that
    // the named field is what gets the file refused. The last case holds 2 bytes where a stereo
    // 16-bit frame needs 4.
    const std::string pcm = RampPcm(1, 16, 50);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no data chunk", Wav(1, 1, 44100, 88200, 16, 16, pcm, false)},
        {"empty data", Wav(1, 1, 44100, 88200, 16, 16, "")},
        {"zero bytes per second", Wav(1, 1, 44100, 0, 16, 16, pcm)},
        {"zero rate", Wav(1, 1, 0, 88200, 16, 16, pcm)},
        {"not PCM", Wav(3, 1, 44100, 176400, 32, 16, pcm)},
        {"fmt under 16 bytes", Wav(1, 1, 44100, 88200, 16, 14, pcm)},
        {"24 bits", Wav(1, 1, 44100, 132300, 24, 16, pcm)},
        {"4 bits", Wav(1, 1, 44100, 22050, 4, 16, pcm)},
        {"3 channels", Wav(1, 3, 44100, 264600, 16, 16, pcm)},
        {"0 channels", Wav(1, 0, 44100, 88200, 16, 16, pcm)},
        {"not RIFF", "RIFX" + Wav(1, 1, 44100, 88200, 16, 16, pcm).substr(4)},
        {"not WAVE", Wav(1, 1, 44100, 88200, 16, 16, pcm).replace(8, 4, "AVI ")},
        {"header only", "RIFF"},
        {"empty file", ""},
        {"less than one frame", Wav(1, 2, 44100, 176400, 16, 16, "ab")},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteWholeFile(dir.File("bad.wav"), c.bytes);
        CFileWAV wav;
        EXPECT_NE(wav.Open(dir.File("bad.wav").c_str()), 0) << c.what;
    }
    CFileWAV missing;
    EXPECT_NE(missing.Open(dir.File("missing.wav").c_str()), 0);
}

TEST(SoundFile, RefusedWavFormatsAreNamedInTheLogWithTheFile)
{
    const std::string pcm = RampPcm(1, 16, 50);
    struct Case {
        const char* file;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"pcm24.wav", Wav(1, 2, 44100, 264600, 24, 16, pcm), "24-bit PCM (format tag 0x0001), 2 channels"},
        {"pcm32.wav", Wav(1, 1, 44100, 176400, 32, 16, pcm), "32-bit PCM (format tag 0x0001)"},
        {"float.wav", Wav(3, 1, 44100, 176400, 32, 16, pcm), "32-bit IEEE float (format tag 0x0003)"},
        {"alaw.wav", Wav(6, 1, 8000, 8000, 8, 16, pcm), "8-bit A-law (format tag 0x0006)"},
        {"ima.wav", Wav(0x11, 1, 22050, 11100, 4, 20, pcm), "4-bit IMA ADPCM (format tag 0x0011)"},
        {"six.wav", Wav(1, 6, 48000, 576000, 16, 16, pcm), "16-bit PCM (format tag 0x0001), 6 channels"},
        {"zero.wav", Wav(1, 1, 0, 88200, 16, 16, pcm), "sample rate 0 or byte rate 88200 is zero"},
        {"short.wav", Wav(1, 1, 44100, 88200, 16, 14, pcm), "format chunk cut short"},
        {"riff.wav", "RIFX" + Wav(1, 1, 44100, 88200, 16, 16, pcm).substr(4), "not a RIFF WAVE file"},
    };
    TempDir dir;
    // The cases are opened by bare name, which works only from inside the temporary directory, and
    // the log is read back from there too. The change of directory therefore comes before the log
    // is closed and the first refusal is logged.
    ScopedCwd cwd(dir.Path());
    dbgCloseLog();
    for (const Case& c : cases) {
        WriteWholeFile(dir.File(c.file), c.bytes);
        CFileWAV wav;
        EXPECT_NE(wav.Open(c.file), 0) << c.file;
    }
    const std::string log = ErrorLogText(dir.Path());
    for (const Case& c : cases) {
        const std::string line = std::string("sound file ") + c.file + ": ";
        const size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << c.file << "\n" << log;
        // The search is confined to this file's own line, so a description logged for another case
        // cannot satisfy it.
        EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(c.logged), std::string::npos) << c.file << "\n"
                                                                                             << log;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << c.file << " is reported twice";
    }
}

TEST(SoundFile, WavDataSizePastTheEndIsClamped)
{
    TempDir dir;
    const std::string pcm = RampPcm(1, 16, 50);
    WriteWholeFile(dir.File("a.wav"), Wav(1, 1, 44100, 88200, 16, 16, pcm, true, 1000000));
    CFileWAV wav;
    ASSERT_EQ(wav.Open(dir.File("a.wav").c_str()), 0);
    // The header promises 1000000 bytes but 50 samples of 2 bytes follow, so dataSize must come
    // out as 100.
    EXPECT_EQ(wav.dataSize, 100u);
    EXPECT_EQ(ReadAll(wav, 100, false), pcm);
}

TEST(SoundFile, WavReadLoopsOrPadsWithSilence)
{
    TempDir dir;
    const std::string pcm = RampPcm(1, 16, 5); // 10 bytes
    WriteWholeFile(dir.File("a.wav"), WavBytes(1, 44100, 16, pcm));
    CFileWAV wav;
    ASSERT_EQ(wav.Open(dir.File("a.wav").c_str()), 0);
    EXPECT_EQ(ReadAll(wav, 6, true), pcm.substr(0, 6));
    // Six bytes are already consumed, so 24 more are the 4 left over plus two whole passes of 10.
    EXPECT_EQ(ReadAll(wav, 24, true), pcm.substr(6) + pcm + pcm.substr(0, 10));
    // The looping read stopped exactly at the end and did not wrap early, so a read without loop
    // finds nothing left and returns pure silence.
    EXPECT_EQ(ReadAll(wav, 14, false), std::string(14, '\0'));
    wav.Rewind();
    EXPECT_EQ(ReadAll(wav, 14, false), pcm + std::string(4, '\0'));

    const std::string pcm8 = RampPcm(1, 8, 4);
    WriteWholeFile(dir.File("b.wav"), WavBytes(1, 8000, 8, pcm8));
    CFileWAV wav8;
    ASSERT_EQ(wav8.Open(dir.File("b.wav").c_str()), 0);
    EXPECT_EQ(ReadAll(wav8, 6, false), pcm8 + "\x80\x80") << "8-bit silence is 128";
}

TEST(SoundFile, WavThatLosesItsDataEndsTheLoopingRead)
{
    TempDir dir;
    WriteWholeFile(dir.File("a.wav"), WavBytes(1, 44100, 16, RampPcm(1, 16, 50000)));
    CFileWAV wav;
    ASSERT_EQ(wav.Open(dir.File("a.wav").c_str()), 0);
    // 44 bytes is the length of a plain wave header (12 + 24 + 8), so the open decoder still
    // expects 100000 bytes of samples that are now gone.
    std::filesystem::resize_file(dir.File("a.wav"), 44);
    // Past what stdio had buffered every read gives 0 bytes; a looping read must still come back
    // with the whole length.
    ReadAll(wav, 300000, true);
    ReadAll(wav, 300000, false);
}

TEST(SoundFile, OggOpensAsSixteenBitPcmOfItsLength)
{
    TempDir dir;
    const int frames = 22050;
    WriteWholeFile(dir.File("a.ogg"), OggBytes(2, 22050, frames));
    CFileOGG ogg;
    ASSERT_EQ(ogg.Open(dir.File("a.ogg").c_str()), 0);
    EXPECT_EQ(ogg.format.formatTag, 1);
    EXPECT_EQ(ogg.format.channels, 2);
    EXPECT_EQ(ogg.format.samplesPerSec, 22050u);
    EXPECT_EQ(ogg.format.bitsPerSample, 16);
    EXPECT_EQ(ogg.format.blockAlign, 4);
    EXPECT_EQ(ogg.format.avgBytesPerSec, 88200u);
    // The decoded length must be known right after opening, before anything is read: 22050 frames
    // of 4 bytes are 88200.
    EXPECT_EQ(ogg.dataSize, static_cast<uint32_t>(frames * 4));

    const std::string first = ReadAll(ogg, static_cast<int>(ogg.dataSize), false);
    EXPECT_NE(first, std::string(first.size(), '\0')) << "a tone, not silence";
    EXPECT_EQ(ReadAll(ogg, 64, false), std::string(64, '\0')) << "past the end without loop";
    ogg.Rewind();
    EXPECT_EQ(ReadAll(ogg, 4000, false), first.substr(0, 4000));
    // Looping across the end gives the tail, then the start again.
    const std::string tail = ReadAll(ogg, static_cast<int>(ogg.dataSize) - 4000 - 100, false);
    // The reads since the rewind left 100 bytes, so 300 looping bytes are those 100 and then the
    // first 200 again.
    EXPECT_EQ(ReadAll(ogg, 300, true), first.substr(first.size() - 100) + first.substr(0, 200));
    (void)tail;
}

TEST(SoundFile, BrokenOggFilesFailToOpen)
{
    TempDir dir;
    // The three-channel case below comes from the same helper with the same rate and length, so
    // the channel count alone is what gets it refused.
    const std::string good = OggBytes(1, 11025, 4000);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not ogg", std::string(4096, 'x')},
        {"headers cut", good.substr(0, 60)},
        {"three channels", OggBytes(3, 11025, 4000)},
    };
    for (const Case& c : cases) {
        WriteWholeFile(dir.File("bad.ogg"), c.bytes);
        CFileOGG ogg;
        EXPECT_NE(ogg.Open(dir.File("bad.ogg").c_str()), 0) << c.what;
    }
    CFileOGG missing;
    EXPECT_NE(missing.Open(dir.File("missing.ogg").c_str()), 0);
}

TEST(SoundFile, OggCutShortEndsTheLoopingRead)
{
    TempDir dir;
    const std::string good = OggBytes(1, 11025, 11025);
    WriteWholeFile(dir.File("a.ogg"), good);
    CFileOGG ogg;
    ASSERT_EQ(ogg.Open(dir.File("a.ogg").c_str()), 0);
    std::filesystem::resize_file(dir.File("a.ogg"), 0);
    // One pass is 11025 mono frames, or 22050 bytes, so this request has to wrap several times
    // over a file that is now empty. Just the returned length is compared, since what was buffered
    // before the cut may still decode.
    std::string out(100000, '\x55');
    EXPECT_EQ(ogg.Read(out.data(), static_cast<int>(out.size()), true), 100000);
}
