#pragma once

#include <cstdint>

// PCM layout of a decoded sound, field for field as a wave format header describes it.
struct SoundFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;

// A sound file decoder that yields PCM bytes. Open gives 0 on success; Read always fills the whole
// length it is asked for, rewinding at the end of the data when it loops and padding with silence
// when it does not.
class CFileSND {
public:
    CFileSND() = default;
    virtual ~CFileSND() = default;
    CFileSND(const CFileSND&) = delete;
    CFileSND& operator=(const CFileSND&) = delete;

    virtual int Open(const char* fileName);
    virtual void Rewind() { }
    virtual int Read(void* buffer, int length, bool loop);
    virtual int Close(int value) { return value; }

    SoundFormat format;
    uint32_t dataSize = 0;
    uint32_t bytesRead = 0;

protected:
    // Pads with the format's silence (128 for 8-bit samples, 0 for 16-bit).
    void FillSilence(uint8_t* buffer, int length) const;
};

// A decoder chosen by the file's extension: "wav" or "ogg" (ASCII case ignored); null otherwise.
CFileSND* sndCreateDecoder(const char* fileName);
