// Feeds arbitrary bytes as a .wav sound file through open, looping and plain reads and rewinds.
#include "SoundFuzz.h"
#include "engine/sound/FileWAV.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFileWAV decoder;
    FuzzSoundReader(decoder, "wav", data, size);
    return 0;
}
