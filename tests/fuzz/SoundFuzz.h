#pragma once

#include "engine/sound/FileSND.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// Feeds the input as a sound file of the extension through the decoder's open, looping and plain
// reads and rewind. Sound files are only ever read from the disk, so the input goes through a file.
inline void FuzzSoundReader(CFileSND& decoder, const char* extension, const uint8_t* data, size_t size)
{
    const std::string path
        = "/tmp/fuzz_" + std::string(extension) + "_reader." + std::to_string(getpid()) + "." + extension;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return;
    }
    if (size) {
        std::fwrite(data, 1, size, file);
    }
    std::fclose(file);

    if (decoder.Open(path.c_str()) == 0) {
        std::vector<uint8_t> buffer(65536);
        // Bounded work per input: a few reads of odd lengths, looping and not.
        for (int pass = 0; pass < 4; ++pass) {
            decoder.Read(buffer.data(), 4093 + pass * 7919, pass % 2 == 0);
        }
        decoder.Rewind();
        decoder.Read(buffer.data(), static_cast<int>(buffer.size()), true);
        decoder.Read(buffer.data(), static_cast<int>(buffer.size()), false);
        decoder.Close(0);
    }
    std::remove(path.c_str());
}
