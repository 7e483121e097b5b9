#pragma once

#include "engine/sound/FileSND.h"

#include <cstdio>
#include <memory>

struct OggVorbis_File;

// An Ogg Vorbis file, decoded to 16-bit little-endian PCM (mono or stereo) as it is read.
class CFileOGG : public CFileSND {
public:
    CFileOGG();
    ~CFileOGG() override;

    int Open(const char* fileName) override;
    void Rewind() override;
    int Read(void* buffer, int length, bool loop) override;
    int Close(int value) override;

private:
    // Decodes up to `length` bytes of the data left; stops early at the end of the stream or at
    // a decoder error.
    int Decode(uint8_t* out, int length);

    std::FILE* file_ = nullptr; // only until the decoder owns it
    std::unique_ptr<OggVorbis_File> vorbis_;
    bool opened_ = false;
};
