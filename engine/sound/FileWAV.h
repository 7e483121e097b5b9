#pragma once

#include "engine/sound/FileSND.h"

#include <cstdio>

// A RIFF "WAVE" file of 8- or 16-bit PCM, mono or stereo, read from the disk.
class CFileWAV : public CFileSND {
public:
    CFileWAV() = default;
    ~CFileWAV() override;

    int Open(const char* fileName) override;
    void Rewind() override;
    int Read(void* buffer, int length, bool loop) override;
    int Close(int value) override;

private:
    struct Chunk {
        uint32_t offset = 0; // of the chunk's data
        uint32_t size = 0;
    };
    bool FindChunk(const char id[4], Chunk* chunk);
    bool ReadFormat(const Chunk& chunk);
    // Says in gerr.log which format the file holds, after ReadFormat refused it.
    void ReportFormat(const char* fileName) const;

    std::FILE* file_ = nullptr;
    uint32_t fileSize_ = 0;
    uint32_t riffEnd_ = 0; // end of the RIFF chunk's data, bounded by the file
    Chunk data_;
};
