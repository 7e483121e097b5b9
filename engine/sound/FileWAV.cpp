/*
 * Reads PCM out of a RIFF WAVE file. Opening checks the RIFF header, finds and validates the
 * format chunk, then rewinds, which locates the data chunk and sets how many bytes may be read.
 * Reading takes bytes straight from the current file position, so whatever moves that position,
 * such as the chunk lookup, has to be followed by a seek to the data. Once the file is open, a
 * failed check leaves through Close, which releases the handle.
 */
#include "engine/sound/FileWAV.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"

#include <algorithm>
#include <cstring>

namespace {

// Built byte by byte, so the host's byte order and alignment do not matter: 10 00 00 00 gives 16.
uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint32_t kRiffHeader = 12; // "RIFF", size, "WAVE"

// Judges the layout alone. The rates are tested separately, which lets ReportFormat tell the two
// refusals apart.
bool IsReadable(const SoundFormat& format)
{
    return format.formatTag == kWaveFormatPcm && (format.channels == 1 || format.channels == 2)
        && (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

// The usual names of the format tags found in WAV files, for the message that refuses them.
const char* FormatName(uint16_t tag)
{
    switch (tag) {
    case 0x0001:
        return "PCM";
    case 0x0002:
        return "Microsoft ADPCM";
    case 0x0003:
        return "IEEE float";
    case 0x0006:
        return "A-law";
    case 0x0007:
        return "mu-law";
    case 0x0011:
        return "IMA ADPCM";
    case 0x0055:
        return "MPEG layer 3";
    case 0xFFFE:
        return "extensible";
    default:
        return "unknown";
    }
}

} // namespace

CFileWAV::~CFileWAV()
{
    Close(0);
}

int CFileWAV::Open(const char* fileName)
{
    Close(0);
    if (!fileName) {
        return 1;
    }
    // Sound files always come from the disk, never from the pack.
    file_ = fileOpen(fileName, kFileRead);
    if (!file_) {
        return 1;
    }
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        return Close(1);
    }
    const long end = std::ftell(file_);
    // A failed ftell gives -1 and is caught by the first test; the upper bound keeps offsets
    // within a 32-bit long.
    if (end < static_cast<long>(kRiffHeader) || end > 0x7FFFFFFF) {
        dbgPrintf("sound file %s: %ld bytes is not a WAV file\n", fileName, end);
        return Close(1);
    }
    fileSize_ = static_cast<uint32_t>(end);
    uint8_t header[kRiffHeader];
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, file_) != sizeof header
        || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        dbgPrintf("sound file %s: not a RIFF WAVE file\n", fileName);
        return Close(1);
    }
    // The RIFF size covers the form type and the chunks; a size past the end of the file is cut.
    riffEnd_ = static_cast<uint32_t>(std::min<uint64_t>(8ull + Le32(header + 4), fileSize_));
    Chunk fmt;
    if (!FindChunk("fmt ", &fmt)) {
        dbgPrintf("sound file %s: no format chunk\n", fileName);
        return Close(1);
    }
    if (!ReadFormat(fmt)) {
        ReportFormat(fileName);
        return Close(1);
    }
    // Has to follow ReadFormat, because the data size is rounded by dividing by the block size.
    Rewind();
    // Covers a missing data chunk as well as one shorter than a single frame.
    if (dataSize == 0) {
        dbgPrintf("sound file %s: no sound data\n", fileName);
        return Close(1);
    }
    return 0;
}

// Walks the chunk headers from just behind the RIFF header and reports the first match. The file
// position is moved in any case where a header is read.
bool CFileWAV::FindChunk(const char id[4], Chunk* chunk)
{
    uint32_t offset = kRiffHeader;
    // Both sides stay far enough below 2^32 that adding 8 cannot wrap. A RIFF size of 0 gives an
    // end of 8, and no chunk is visited.
    while (offset + 8 <= riffEnd_) {
        uint8_t head[8];
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0
            || std::fread(head, 1, 8, file_) != 8) {
            return false;
        }
        const uint32_t size = Le32(head + 4);
        const uint32_t start = offset + 8;
        if (std::memcmp(head, id, 4) == 0) {
            chunk->offset = start;
            // A size running past the RIFF end is cut: 1000 bytes declared at offset 44 with the
            // end at 544 give 500.
            chunk->size = std::min(size, riffEnd_ - start);
            return true;
        }
        // Chunks are padded to an even size.
        const uint64_t next = static_cast<uint64_t>(start) + size + (size & 1u);
        // The 64-bit sum keeps a huge declared size from wrapping to an earlier offset, so the
        // walk moves forward and ends.
        if (next > riffEnd_) {
            return false;
        }
        offset = static_cast<uint32_t>(next);
    }
    return false;
}

void CFileWAV::ReportFormat(const char* fileName) const
{
    if (format.formatTag == 0 && format.channels == 0) {
        dbgPrintf("sound file %s: format chunk cut short\n", fileName);
        return;
    }
    if (IsReadable(format)) {
        dbgPrintf("sound file %s: sample rate %u or byte rate %u is zero\n", fileName,
            unsigned(format.samplesPerSec), unsigned(format.avgBytesPerSec));
        return;
    }
    dbgPrintf("sound file %s: %u-bit %s (format tag 0x%04X), %u channels, %u Hz is not supported: only 8- or "
              "16-bit PCM in 1 or 2 channels is read\n",
        fileName, unsigned(format.bitsPerSample), FormatName(format.formatTag), unsigned(format.formatTag),
        unsigned(format.channels), unsigned(format.samplesPerSec));
}

bool CFileWAV::ReadFormat(const Chunk& chunk)
{
    // Clears the values of an earlier file, so a short chunk leaves the zeros that ReportFormat
    // looks for.
    format = {};
    uint8_t raw[16];
    // The first 16 bytes hold all the fields used here; a longer chunk is accepted and its rest
    // ignored.
    if (chunk.size < sizeof raw || std::fseek(file_, static_cast<long>(chunk.offset), SEEK_SET) != 0
        || std::fread(raw, 1, sizeof raw, file_) != sizeof raw) {
        return false;
    }
    format.formatTag = Le16(raw);
    format.channels = Le16(raw + 2);
    format.samplesPerSec = Le32(raw + 4);
    format.avgBytesPerSec = Le32(raw + 8);
    format.blockAlign = Le16(raw + 12);
    format.bitsPerSample = Le16(raw + 14);
    format.extraSize = 0;
    // The fields keep their values on refusal, because ReportFormat prints them.
    if (!IsReadable(format) || format.avgBytesPerSec == 0 || format.samplesPerSec == 0) {
        return false;
    }
    // The frame size follows from the layout; a header that disagrees is not trusted.
    format.blockAlign = static_cast<uint16_t>(format.channels * format.bitsPerSample / 8);
    return true;
}

// Looks the data chunk up again and so restores dataSize, which Read lowers when the data ends
// early.
void CFileWAV::Rewind()
{
    bytesRead = 0;
    dataSize = 0;
    data_ = Chunk();
    if (!file_) {
        return;
    }
    Chunk data;
    if (FindChunk("data", &data)) {
        data_ = data;
        // Whole frames only, so a looping read never splits a sample.
        dataSize = data.size / format.blockAlign * format.blockAlign;
    }
    // Without a data chunk the offset is 0, but dataSize is 0 too, so Read takes nothing from
    // there.
    std::fseek(file_, static_cast<long>(data_.offset), SEEK_SET);
}

// Fills the buffer in passes over the data: with 100 bytes of data, a looping request for 250
// takes 100, 100 and 50.
int CFileWAV::Read(void* buffer, int length, bool loop)
{
    if (!buffer || length <= 0) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int filled = 0;
    bool rewound = false;
    while (filled < length) {
        const uint32_t left = file_ && bytesRead < dataSize ? dataSize - bytesRead : 0;
        const size_t want = std::min<size_t>(static_cast<size_t>(length - filled), left);
        size_t got = 0;
        if (want > 0) {
            got = std::fread(out + filled, 1, want, file_);
            bytesRead += static_cast<uint32_t>(got);
            filled += static_cast<int>(got);
            if (got > 0) {
                rewound = false;
            }
        }
        if (filled == length) {
            break;
        }
        if (got < want) {
            // The file ended early or failed: there is no more data to read.
            dataSize = bytesRead;
        }
        // Looping again straight after a rewind that gave nothing would never end.
        if (!loop || rewound) {
            break;
        }
        Rewind();
        rewound = true;
    }
    FillSilence(out + filled, length - filled);
    // The full length is returned even when part of it is silence; the end of the data shows in
    // bytesRead reaching dataSize.
    return length;
}

// Hands the value back, so an error path can close and return its code in one statement.
int CFileWAV::Close(int value)
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return value;
}
