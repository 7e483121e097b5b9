#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// Disk files and pack files. Names may use "\" or "/" as separators; both are read as "/" before
// the disk is touched. The disk is case-sensitive, pack names are not.

// Modes of fileOpen.
constexpr int kFileRead = 1; // "rb"
constexpr int kFileWrite = 2; // "wb"
constexpr int kFileAppend = 4; // "ab"
// Any other mode opens "r+b".

std::FILE* fileOpen(const char* name, int mode);

// A stdio file closed when its holder goes: std::unique_ptr<std::FILE, FileCloser>.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
int fileClose(std::FILE* file);
void fileSeek(std::FILE* file, long offset);
// The size in bytes, keeping the position; 0 for null.
int fileSize(std::FILE* file);
// Bytes read; 0 for a null file, buffer or size.
int fileRead(std::FILE* file, void* buffer, int size);
// Writes and flushes at once.
void fileWrite(std::FILE* file, const void* buffer, int size);
// True when the name is in the pack table or a disk file of that name opens for reading.
int fileExists(const char* name);

// The whole file, from the pack first, then the disk; names whose last character is "z" hold a
// compressed block and are unpacked. The buffer belongs to the caller, who returns it with fileFree.
// 0 and no buffer when neither has it (or it is damaged).
int fileReadAll(const char* name, unsigned char** out);

// As fileReadAll, into the vector: a disk file is read straight into it, so a large file costs one
// buffer's worth of fresh memory rather than two and no copy. False (and empty) when it is missing,
// empty or damaged.
bool fileReadAllInto(const char* name, std::vector<uint8_t>& out);

// The size of the disk file of that name, read without its bytes (the pack is not looked at);
// -1 when no such file opens.
int64_t fileDiskSize(const char* name);

// Replaces the disk file with the bytes, atomically: a reader or a crash sees the old or the new
// file whole, never a part. False when the file could not be written (the old one then stays, and
// errno tells why). The bytes go through a temporary file beside it, named path + ".tmp" + the
// process id + "-" + a counter, which a kill during the save may leave behind.
bool fileSaveBuffer(const char* path, const void* buffer, int size);

void* fileAlloc(int size);
// A buffer of a cached pack entry drops one reference of that entry; any other goes to the heap.
void fileFree(void* buffer);

// Owns a buffer from fileReadAll for the lifetime of the object.
class CFileBuffer {
public:
    CFileBuffer() = default;
    explicit CFileBuffer(const char* name) { size_ = fileReadAll(name, &data_); }
    ~CFileBuffer() { fileFree(data_); }
    CFileBuffer(const CFileBuffer&) = delete;
    CFileBuffer& operator=(const CFileBuffer&) = delete;

    const unsigned char* Data() const { return data_; }
    int Size() const { return size_; }
    bool Empty() const { return size_ <= 0; }

private:
    unsigned char* data_ = nullptr;
    int size_ = 0;
};

// Pack files: a version byte, then entries of {u32 size, zero-ended name, pad, data}.
void packOpen(const char* packName);
// packOpen of game.ini [main] "pack" when it is set.
void packOpenFromConfig();
// Modes of packReadDirectory.
constexpr int kPackRemove = 0;
constexpr int kPackAdd = 1;
void packReadDirectory(std::FILE* pack, int64_t packSize, int mode);
void packAddEntry(const char* name, uint32_t size, std::FILE* pack, int64_t offset);
void packRemoveEntry(const char* name);
int packExists(const char* name);
// The entry's bytes (unpacked for names ending in "z"); 0 and no buffer when absent or damaged.
int packReadFile(const char* name, unsigned char** out);
// 1 while other readers still hold the pack entry of this buffer, else 0 (also for non-pack data).
int packReleaseBuffer(void* buffer);
// 0 when the wanted name finds the entry name: letters without case, "\" equal to "/", and an
// entry's ".zz" ending left out.
int packNameMatch(const char* entryName, const char* wantedName);
void packCloseAll();
// Unpacks a compressed block (16-byte header, then a zlib stream) into a new heap buffer.
// The unpacked size, or 0 with no buffer when the block is damaged (logged to gerr.log).
int packInflate(const unsigned char* block, int blockSize, unsigned char** out);
