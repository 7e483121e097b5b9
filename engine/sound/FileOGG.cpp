#include "engine/sound/FileOGG.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

CFileOGG::CFileOGG()
    : vorbis_(std::make_unique<OggVorbis_File>())
{
}

CFileOGG::~CFileOGG()
{
    Close(0);
}

int CFileOGG::Open(const char* fileName)
{
    Close(0);
    if (!fileName) {
        return 2;
    }
    // Sound files always come from the disk, never from the pack.
    file_ = fileOpen(fileName, kFileRead);
    if (!file_) {
        return 2;
    }
    if (const int error = ov_open(file_, vorbis_.get(), nullptr, 0); error != 0) {
        // A failed ov_open has already cleared the decoder; only the file is still ours to close.
        // (libvorbisfile 1.3.7 itself leaks 8 bytes here for a chained stream whose next link has
        // damaged headers; nothing the caller holds points at them.)
        dbgPrintf("sound file %s: not an Ogg Vorbis stream (error %d)\n", fileName, error);
        return Close(2);
    }
    // From here the decoder owns the file and closes it.
    file_ = nullptr;
    opened_ = true;
    const vorbis_info* info = ov_info(vorbis_.get(), -1);
    const ogg_int64_t samples = ov_pcm_total(vorbis_.get(), -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0 || info->rate > 200000
        || samples <= 0) {
        dbgPrintf("sound file %s: unsupported or empty Ogg Vorbis stream\n", fileName);
        return Close(2);
    }
    const uint64_t bytes = static_cast<uint64_t>(samples) * 16u * static_cast<uint64_t>(info->channels) / 8u;
    if (bytes > 0x7FFFFFFFu) {
        dbgPrintf("sound file %s: too long\n", fileName);
        return Close(2);
    }
    format.formatTag = kWaveFormatPcm;
    format.channels = static_cast<uint16_t>(info->channels);
    format.samplesPerSec = static_cast<uint32_t>(info->rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(2 * info->channels);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    format.extraSize = 0;
    dataSize = static_cast<uint32_t>(bytes);
    Rewind();
    return 0;
}

void CFileOGG::Rewind()
{
    bytesRead = 0;
    if (opened_) {
        ov_pcm_seek(vorbis_.get(), 0);
    }
}

int CFileOGG::Decode(uint8_t* out, int length)
{
    int filled = 0;
    while (filled < length && bytesRead < dataSize) {
        const int want = static_cast<int>(
            std::min<uint32_t>(static_cast<uint32_t>(length - filled), dataSize - bytesRead));
        int section = 0;
        const long got
            = ov_read(vorbis_.get(), reinterpret_cast<char*>(out + filled), want, 0, 2, 1, &section);
        if (got <= 0) {
            // 0: the stream ended before its announced length; below 0: a damaged stream. Either
            // way this pass has no more data.
            break;
        }
        filled += static_cast<int>(got);
        bytesRead += static_cast<uint32_t>(got);
    }
    return filled;
}

int CFileOGG::Read(void* buffer, int length, bool loop)
{
    if (!buffer || length <= 0) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    int filled = 0;
    if (opened_) {
        filled = Decode(out, length);
        // One rewind per pass that gave data; a pass that gives nothing ends the loop.
        while (loop && filled < length) {
            Rewind();
            const int got = Decode(out + filled, length - filled);
            if (got == 0) {
                break;
            }
            filled += got;
        }
    }
    FillSilence(out + filled, length - filled);
    return length;
}

int CFileOGG::Close(int value)
{
    if (opened_) {
        ov_clear(vorbis_.get());
        opened_ = false;
    }
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return value;
}
