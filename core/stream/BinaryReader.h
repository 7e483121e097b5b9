#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file into memory and consumes it front to back: 32-bit little-endian integers
// and floats, bytes and the game's length-prefixed strings. A read past the end gives zeros (an
// empty string) and marks the reader failed, so a loader can stop and report a short file.
class BinaryReader {
public:
    BinaryReader() = default;
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;
    ~BinaryReader() { Close(); }

    // The file from the pack or the disk; false (and empty) when neither has it.
    bool Open(const char* name);
    // A copy of the bytes, for data already in memory.
    void OpenBuffer(const void* data, int size);
    // Frees the buffer; position and size become 0 and the failure is forgotten.
    void Close();

    int32_t ReadInt32();
    uint32_t ReadUInt32();
    // A NaN or infinite float reads as 0 (logged with the file and the position): no file the game
    // reads means either, and one would reach every conversion and comparison of the value.
    float ReadFloat();
    uint8_t ReadUInt8();
    int8_t ReadInt8();
    // Copies size bytes; zeros past the end.
    bool ReadBytes(void* out, int size);
    // One length byte read as signed: 1 to 127 characters follow, then a zero byte; 0 or a
    // negative length is the empty string with nothing following. The text goes into out, cut
    // (and logged) to capacity - 1 characters; the whole string is consumed either way. False
    // once the reader has failed.
    bool ReadString(char* out, int capacity);
    // The strings of the object kinds' own record fields: one length byte read as unsigned; when it
    // is above 0, that many characters and a zero byte follow. The text goes into out, cut (and
    // logged) to capacity - 1 characters; the whole string is consumed either way. A length running
    // past the end moves to the end, fails the reader and leaves out empty. False once the reader
    // has failed.
    bool ReadByteLengthString(char* out, int capacity);

    int Position() const { return position_; }
    int Size() const { return static_cast<int>(data_.size()); }
    int Remaining() const { return Size() - position_; }
    // Moves the read position; an offset outside 0..size fails and leaves the position.
    bool Seek(int offset);
    // Keeps only the first size bytes (a file's junk tail goes, so what is read from the end is the
    // file's own); a size outside 0..size - 1 keeps every byte.
    void DropTail(int size);
    // True once a read ran past the end or a seek missed.
    bool Failed() const { return failed_; }
    bool IsOpen() const { return open_; }
    // The opened file's name, "binary data" for a buffer: for the messages about its contents.
    const char* Name() const;

private:
    bool Take(void* out, int size);

    static constexpr int kNamedNonFinite = 5;

    std::vector<uint8_t> data_;
    std::string name_; // of the opened file; empty for a buffer
    int nonFinite_ = 0; // floats read as 0 since the last Close
    int position_ = 0;
    bool failed_ = false;
    bool open_ = false;
};
