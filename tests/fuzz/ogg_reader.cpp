// Feeds arbitrary bytes as a .ogg sound file through open, looping and plain reads and rewinds.
#include "SoundFuzz.h"
#include "engine/sound/FileOGG.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFileOGG decoder;
    FuzzSoundReader(decoder, "ogg", data, size);
    return 0;
}
