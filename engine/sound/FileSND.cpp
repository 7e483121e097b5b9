/*
 * Holds the decoder defaults, which refuse to open and yield nothing, the shared silence padding
 * and the decoder factory.
 */
#include "engine/sound/FileSND.h"

#include "engine/sound/FileOGG.h"
#include "engine/sound/FileWAV.h"
#include "engine/util/StringUtil.h"

#include <cstring>

int CFileSND::Open(const char*)
{
    return 1;
}

int CFileSND::Read(void*, int, bool)
{
    return 0;
}

void CFileSND::FillSilence(uint8_t* buffer, int length) const
{
    if (length > 0) {
        std::memset(buffer, format.bitsPerSample == 8 ? 0x80 : 0, static_cast<size_t>(length));
    }
}

CFileSND* sndCreateDecoder(const char* fileName)
{
    if (!fileName) {
        return nullptr;
    }
    // The last dot decides, so "a.b.ogg" counts as "ogg".
    const char* dot = std::strrchr(fileName, '.');
    if (!dot) {
        return nullptr;
    }
    if (strCompareNoCase(dot + 1, "wav") == 0) {
        // The caller owns the new decoder, which has no file open yet.
        return new CFileWAV();
    }
    if (strCompareNoCase(dot + 1, "ogg") == 0) {
        return new CFileOGG();
    }
    return nullptr;
}
