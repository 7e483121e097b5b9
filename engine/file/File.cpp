/*
 * Callers name a file and get its bytes, whether it lies loose on disk or inside an opened pack.
 * Reads that go through the pack look there first and fall back to the disk, and names ending in
 * "z" are inflated on the way. Opening a pack records only where each entry lies; the bytes are
 * loaded on the first read and shared by reference count. Buffers from either source therefore go
 * back through fileFree, which decides whether the memory can really be released. The pack tables
 * are guarded by the engine data lock, while saving goes through a temporary file and never
 * touches them.
 */
#include "engine/file/File.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/DataLock.h"
#include "engine/ini/Ini.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

// The lock is built on first use, so it exists even for a caller that runs during static
// initialisation. It has to be recursive: packReadFile holds it while fileFree takes it again
// through packReleaseBuffer.
std::recursive_mutex& engineDataLock()
{
    static std::recursive_mutex lock;
    return lock;
}

namespace {

// Names the data gives are written with either separator; the disk only knows "/".
std::string DiskPath(const char* name)
{
    std::string path(name);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool EndsInZ(const char* name)
{
    size_t length = std::strlen(name);
    return length > 0 && name[length - 1] == 'z';
}

// Counted without the closing zero; packAddEntry skips longer names silently.
constexpr size_t kPackNameMax = 61; // longer names could never be found again
constexpr int kPackNameFieldMax = 1024; // name bytes including the zero
constexpr int kBlockHeaderSize = 16;
constexpr int kBlockSizeDigits = 8;
// Deflate cannot pack better than about 1032 to 1; a header claiming more is damaged.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kInflateSlack = 1024;

// One file inside a pack. data stays null until the first read and is null again after the last
// release; while it is set, refs counts the readers that share it. The pack handle is borrowed
// from the PackFile that owns it.
struct PackEntry {
    std::string name; // empty once removed while readers still hold its data
    unsigned char* data = nullptr;
    std::FILE* pack = nullptr;
    int64_t offset = 0;
    uint32_t size = 0;
    int refs = 0; // wider than a byte: 256 readers must not wrap to "unused"
};

struct PackFile {
    std::string name;
    std::FILE* handle = nullptr;
    int64_t size = 0;
};

struct PackTables {
    std::vector<PackEntry> entries;
    std::vector<PackFile> packs;

    PackTables()
    {
        entries.reserve(100);
        packs.reserve(1);
    }
    ~PackTables()
    {
        for (PackEntry& entry : entries) {
            std::free(entry.data);
        }
        for (PackFile& pack : packs) {
            std::fclose(pack.handle);
        }
    }
};

PackTables& Tables()
{
    static PackTables tables;
    return tables;
}

// Folds ASCII letters only, so a match doesn't depend on the locale, and treats both separators as
// one.
char FoldPackChar(char c)
{
    if (c >= 'a' && c <= 'z') {
        return static_cast<char>(c - 'a' + 'A');
    }
    return c == '\\' ? '/' : c;
}

// Returns the index of the first match or -1. Entries with an emptied name are passed over, as
// they only wait for their last reader. The index holds only while the caller keeps the lock,
// because adding and erasing move entries.
int FindEntry(const char* name)
{
    std::vector<PackEntry>& entries = Tables().entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].name.empty() && packNameMatch(entries[i].name.c_str(), name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The size field is read as a C decimal conversion would: leading blanks and a sign are taken,
// and the number ends at the first non-digit, so packers that wrote "3000" followed by spaces
// or a zero still load. A negative size is damage, not a file.
std::optional<int64_t> BlockStatedSize(const unsigned char* block)
{
    // The ninth byte stays zero, so strtol stops even when all eight digits are used.
    char field[kBlockSizeDigits + 1] = {};
    std::memcpy(field, block + 8, kBlockSizeDigits);
    long value = std::strtol(field, nullptr, 10);
    if (value < 0) {
        return std::nullopt;
    }
    return value;
}

// Takes a block of a 16-byte header, with the size as text in bytes 8 to 15, followed by a zlib
// stream. On success it returns the byte count and hands over a malloc'ed buffer; on failure it
// returns 0 and leaves the output null. Eight digits state at most 99999999 bytes, so the count
// fits an int.
int InflateBlock(const unsigned char* block, int64_t blockSize, unsigned char** out, const char* what)
{
    *out = nullptr;
    if (!block || blockSize < kBlockHeaderSize) {
        dbgPrintf("Unpack %s: block of %lld bytes is shorter than its header\n", what,
            static_cast<long long>(blockSize));
        return 0;
    }
    std::optional<int64_t> stated = BlockStatedSize(block);
    if (!stated) {
        dbgPrintf("Unpack %s: size field is negative\n", what);
        return 0;
    }
    int64_t unpacked = *stated;
    int64_t streamSize = blockSize - kBlockHeaderSize;
    // Checked before the allocation, so a damaged header can't demand a huge buffer. A block of
    // 116 bytes has 100 stream bytes and may state up to 100 * 1032 + 1024 = 104224.
    if (unpacked > streamSize * kMaxInflateRatio + kInflateSlack) {
        dbgPrintf("Unpack %s: size %lld is absurd for %lld packed bytes\n", what,
            static_cast<long long>(unpacked), static_cast<long long>(streamSize));
        return 0;
    }
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(unpacked) + 256));
    if (!buffer) {
        dbgPrintf("Unpack %s: out of memory for %lld bytes\n", what, static_cast<long long>(unpacked));
        return 0;
    }
    // One byte more than stated (the buffer has room for it) tells a stream that holds more than
    // its header states, which gives the file cut to the stated size, from one cut short, which
    // fails for want of input whatever it produced.
    uLongf produced = static_cast<uLongf>(unpacked) + 1;
    int result = uncompress(buffer, &produced, block + kBlockHeaderSize, static_cast<uLong>(streamSize));
    if ((result == Z_OK || result == Z_BUF_ERROR) && produced > static_cast<uLongf>(unpacked)) {
        dbgPrintf("Unpack %s: the stream holds more than the stated %lld bytes; it is cut there\n", what,
            static_cast<long long>(unpacked));
        produced = static_cast<uLongf>(unpacked);
        result = Z_OK;
    }
    // An empty result counts as a failure, because 0 is what callers read as "no file"; the buffer
    // must not leak in that case either.
    if (result != Z_OK || produced == 0) {
        if (result != Z_OK) {
            dbgPrintf("Unpack %s: zlib error %d\n", what, result);
        }
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return static_cast<int>(produced);
}

bool ReadExactly(std::FILE* file, void* buffer, size_t size)
{
    return std::fread(buffer, 1, size, file) == size;
}

// Entry data is read past stdio's buffer, so what is handed out is what the file holds now.
bool ReadAt(std::FILE* file, int64_t offset, unsigned char* buffer, size_t size)
{
    // pread takes its own offset and leaves the handle's position alone, so entry reads don't
    // disturb a directory walk on the same handle.
    int fd = fileno(file);
    while (size > 0) {
        ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Reaching the end of the file before the full size counts as a failure, just like an
        // error.
        if (got <= 0) {
            return false;
        }
        buffer += got;
        offset += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* bytes, size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A rename is stored in the folder, so the folder has to be synced too before the new name is sure
// to survive a power loss. "saves/a.sav" syncs "saves", "a.sav" syncs "." and "/a.sav" syncs "/".
// A folder that can't be opened is ignored, as the file itself is already in place.
void SyncFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::FILE* fileOpen(const char* name, int mode)
{
    if (!name || !*name) {
        return nullptr;
    }
    // The default for any other mode: read and write an existing file, without creating or
    // emptying it.
    const char* how = "r+b";
    if (mode == kFileRead) {
        how = "rb";
    } else if (mode == kFileWrite) {
        how = "wb";
    } else if (mode == kFileAppend) {
        how = "ab";
    }
    return std::fopen(DiskPath(name).c_str(), how);
}

int fileClose(std::FILE* file)
{
    if (!file) {
        return 0;
    }
    return std::fclose(file);
}

void fileSeek(std::FILE* file, long offset)
{
    if (file) {
        std::fseek(file, offset, SEEK_SET);
    }
}

int fileSize(std::FILE* file)
{
    if (!file) {
        return 0;
    }
    struct stat info { };
    // The size is returned as an int, so a file above INT_MAX bytes reports 0, as do pipes,
    // devices and a failed query.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT_MAX) {
        return 0;
    }
    return static_cast<int>(info.st_size);
}

int fileRead(std::FILE* file, void* buffer, int size)
{
    if (!file || !buffer || size <= 0) {
        return 0;
    }
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), file));
}

void fileWrite(std::FILE* file, const void* buffer, int size)
{
    if (!file || !buffer || size <= 0) {
        return;
    }
    std::fwrite(buffer, 1, static_cast<size_t>(size), file);
    // Flushed on every write, so that fileSize, which asks the system and not stdio, counts these
    // bytes.
    std::fflush(file);
}

int fileExists(const char* name)
{
    if (!name || !*name) {
        return 0;
    }
    if (packExists(name)) {
        return 1;
    }
    std::FILE* file = fileOpen(name, kFileRead);
    if (!file) {
        return 0;
    }
    std::fclose(file);
    return 1;
}

// Returns the size and a buffer for fileFree, or 0 with a null output. An empty file gives 0 as
// well, so the result can't tell it from a missing one.
int fileReadAll(const char* name, unsigned char** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!name || !*name) {
        return 0;
    }
    int packed = packReadFile(name, out);
    // A pack entry that is empty, unreadable or fails to inflate also gives 0, and the search then
    // goes on to the disk.
    if (packed > 0) {
        return packed;
    }
    std::FILE* file = fileOpen(name, kFileRead);
    if (!file) {
        return 0;
    }
    int size = fileSize(file);
    int result = 0;
    if (size > 0) {
        unsigned char* bytes = static_cast<unsigned char*>(fileAlloc(size));
        if (bytes && ReadExactly(file, bytes, static_cast<size_t>(size))) {
            // The raw bytes are only an intermediate here: the inflated copy goes to the caller
            // and the packed block is freed whether or not inflating worked.
            if (EndsInZ(name)) {
                result = InflateBlock(bytes, size, out, name);
                std::free(bytes);
            } else {
                *out = bytes;
                result = size;
            }
        } else {
            // A short read would hand out bytes that were never read.
            dbgPrintf("fileReadAll: short read of \"%s\"\n", name);
            std::free(bytes);
        }
    }
    std::fclose(file);
    return result;
}

// Replaces the vector's content; it is empty whenever the result is false. A plain disk file is
// read straight into the vector, which spares the second buffer that packed and compressed files
// need.
bool fileReadAllInto(const char* name, std::vector<uint8_t>& out)
{
    out.clear();
    if (!name || !*name) {
        return false;
    }
    if (packExists(name) || EndsInZ(name)) {
        CFileBuffer buffer(name);
        if (buffer.Empty() || !buffer.Data()) {
            return false;
        }
        out.assign(buffer.Data(), buffer.Data() + buffer.Size());
        return true;
    }
    std::FILE* file = fileOpen(name, kFileRead);
    if (!file) {
        return false;
    }
    const int size = fileSize(file);
    bool ok = false;
    if (size > 0) {
        out.resize(static_cast<size_t>(size));
        ok = ReadExactly(file, out.data(), out.size());
        if (!ok) {
            dbgPrintf("fileReadAll: short read of \"%s\"\n", name);
            out.clear();
        }
    }
    std::fclose(file);
    return ok;
}

// Looks at the disk alone, never at the packs. An empty file gives 0 and a missing one -1, a
// difference fileSize can't express.
int64_t fileDiskSize(const char* name)
{
    if (!name || !*name) {
        return -1;
    }
    std::FILE* file = fileOpen(name, kFileRead);
    if (!file) {
        return -1;
    }
    struct stat info { };
    const bool known = fstat(fileno(file), &info) == 0;
    std::fclose(file);
    return known ? static_cast<int64_t>(info.st_size) : -1;
}

// Replaces the target as a whole: the bytes go to a temporary file beside it, are synced, and only
// then renamed over it. A failure at any step leaves the old target as it was. A size of 0 is
// valid, even with a null buffer, and makes an empty file.
bool fileSaveBuffer(const char* path, const void* buffer, int size)
{
    if (!path || !*path || size < 0 || (size > 0 && !buffer)) {
        return false;
    }
    static std::atomic<unsigned> counter{0};
    std::string target = DiskPath(path);
    // The process id and the counter keep parallel saves apart, for example "a.sav.tmp1234-0" and
    // "a.sav.tmp1234-1". Staying in the target's folder keeps the rename within one file system,
    // which rename requires.
    std::string temp = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, static_cast<const unsigned char*>(buffer), static_cast<size_t>(size));
    // Synced before the rename; otherwise a power loss could leave the new name pointing at
    // unwritten data.
    ok = ok && ::fsync(fd) == 0;
    // Kept at once, because the close and unlink that follow may overwrite errno.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        // The caller may tell why (a full disk, a read-only folder).
        errno = error;
        return false;
    }
    SyncFolderOf(target);
    return true;
}

void* fileAlloc(int size)
{
    // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
    // requested.
    return std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
}

// Takes buffers from fileAlloc, fileReadAll and packReadFile alike. packReleaseBuffer answers 1
// only while other readers still share the block; on 0 the block is either the caller's own or was
// just given up by its last reader, and is freed here.
void fileFree(void* buffer)
{
    if (!buffer) {
        return;
    }
    if (packReleaseBuffer(buffer) == 0) {
        std::free(buffer);
    }
}

// Returns 0 for a match, like strcmp, and 1 otherwise, also for null. A ".zz" at the end of the
// entry's name is left out of the comparison, so "DATA\MAP.TXT" finds "data/map.txt.zz" and the
// caller needn't know that it is compressed.
int packNameMatch(const char* entryName, const char* wantedName)
{
    if (!entryName || !wantedName) {
        return 1;
    }
    size_t length = std::strlen(entryName);
    if (length > 2 && std::strcmp(entryName + length - 3, ".zz") == 0) {
        length -= 3;
    }
    for (size_t i = 0; i < length; ++i) {
        if (wantedName[i] == '\0' || FoldPackChar(entryName[i]) != FoldPackChar(wantedName[i])) {
            return 1;
        }
    }
    // The wanted name must end here too; otherwise "map.txt2" would match the entry "map.txt".
    return wantedName[length] == '\0' ? 0 : 1;
}

void packAddEntry(const char* name, uint32_t size, std::FILE* pack, int64_t offset)
{
    if (!name || !*name || std::strlen(name) > kPackNameMax) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    // The first entry found under a name wins, so a pack opened earlier takes precedence over a
    // later one.
    if (FindEntry(name) >= 0) {
        return;
    }
    PackEntry entry;
    entry.name = name;
    entry.pack = pack;
    entry.offset = offset;
    entry.size = size;
    Tables().entries.push_back(std::move(entry));
}

void packRemoveEntry(const char* name)
{
    if (!name || !*name) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    int index = FindEntry(name);
    if (index < 0) {
        return;
    }
    std::vector<PackEntry>& entries = Tables().entries;
    if (entries[static_cast<size_t>(index)].refs > 0) {
        // Readers still hold its bytes: keep them until the last fileFree, but unfindable.
        entries[static_cast<size_t>(index)].name.clear();
        return;
    }
    std::free(entries[static_cast<size_t>(index)].data);
    entries.erase(entries.begin() + index);
}

// Walks the pack's directory and adds each entry, or removes it for any mode other than kPackAdd.
// After a version byte, every entry is a 4-byte little-endian size, a zero-terminated name and the
// data. The walk stops at the first damaged entry, and what was handled before it stays in effect.
void packReadDirectory(std::FILE* pack, int64_t packSize, int mode)
{
    if (!pack || packSize <= 0) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    if (std::fseek(pack, 0, SEEK_SET) != 0) {
        return;
    }
    int version = std::fgetc(pack);
    if (version == EOF) {
        return;
    }
    int64_t offset = 1;
    while (offset < packSize) {
        unsigned char sizeBytes[4];
        if (offset + 4 > packSize || !ReadExactly(pack, sizeBytes, 4)) {
            dbgPrintf("Pack: entry size cut short at offset %lld\n", static_cast<long long>(offset));
            return;
        }
        offset += 4;
        uint32_t dataSize = static_cast<uint32_t>(sizeBytes[0]) | static_cast<uint32_t>(sizeBytes[1]) << 8
            | static_cast<uint32_t>(sizeBytes[2]) << 16 | static_cast<uint32_t>(sizeBytes[3]) << 24;
        char name[kPackNameFieldMax];
        int length = 0;
        bool ended = false;
        while (length < kPackNameFieldMax && offset < packSize) {
            int c = std::fgetc(pack);
            if (c == EOF) {
                break;
            }
            ++offset;
            if (c == 0) {
                ended = true;
                break;
            }
            name[length++] = c == '\\' ? '/' : static_cast<char>(c);
        }
        // Also reached when 1024 bytes brought no zero, so below this check length is at most 1023
        // and the terminator fits.
        if (!ended) {
            dbgPrintf("Pack: entry name without its end at offset %lld\n", static_cast<long long>(offset));
            return;
        }
        name[length] = '\0';
        // From version 2 on, data starts at an even offset. An entry at offset 1 with the name
        // "a.b" has its size up to 5 and its name up to 9, so its data starts at 10. Only the
        // counter moves here; the seek below carries the file position past the padding.
        if (version >= 2 && (offset & 1) != 0) {
            ++offset;
        }
        // The sum is made in 64 bits, so even the largest 32-bit size can't wrap around and pass.
        if (offset + static_cast<int64_t>(dataSize) > packSize) {
            dbgPrintf("Pack: entry \"%s\" runs past the end of the pack\n", name);
            return;
        }
        if (mode == kPackAdd) {
            packAddEntry(name, dataSize, pack, offset);
        } else {
            packRemoveEntry(name);
        }
        offset += dataSize;
        if (offset < packSize && std::fseek(pack, static_cast<long>(offset), SEEK_SET) != 0) {
            return;
        }
    }
}

void packOpen(const char* packName)
{
    if (!packName || !*packName) {
        return;
    }
    std::string path = DiskPath(packName);
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    PackTables& tables = Tables();
    // Opening the same path twice does nothing. The comparison is exact, so only the separators
    // may differ in spelling.
    for (const PackFile& pack : tables.packs) {
        if (pack.name == path) {
            return;
        }
    }
    std::FILE* handle = std::fopen(path.c_str(), "rb");
    if (!handle) {
        return;
    }
    int64_t size = fileSize(handle);
    if (size <= 0) {
        std::fclose(handle);
        return;
    }
    // From here the table owns the handle. It stays open even if the directory is damaged, because
    // entries already added read through it.
    tables.packs.push_back({path, handle, size});
    packReadDirectory(handle, size, kPackAdd);
}

void packOpenFromConfig()
{
    std::string name = iniGetString("game.ini", "main", "pack", "");
    if (!name.empty()) {
        packOpen(name.c_str());
    }
}

int packExists(const char* name)
{
    if (!name || !*name) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    return FindEntry(name) >= 0 ? 1 : 0;
}

// Gives the entry's bytes and size, or 0 with a null output. Readers of an uncompressed entry
// share one block, so none of them may change it, and each must call fileFree once. A compressed
// entry is inflated into a buffer of the caller's own.
int packReadFile(const char* name, unsigned char** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!name || !*name) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    int index = FindEntry(name);
    if (index < 0) {
        return 0;
    }
    PackEntry& entry = Tables().entries[static_cast<size_t>(index)];
    if (entry.size == 0) {
        return 0;
    }
    if (entry.data) {
        // Another reader already loaded the block; it is shared without touching the disk.
        ++entry.refs;
    } else {
        unsigned char* bytes = static_cast<unsigned char*>(std::malloc(entry.size));
        if (!bytes) {
            return 0;
        }
        if (!ReadAt(entry.pack, entry.offset, bytes, entry.size)) {
            dbgPrintf("Pack: short read of \"%s\"\n", entry.name.c_str());
            std::free(bytes);
            return 0;
        }
        entry.data = bytes;
        entry.refs = 1;
    }
    if (EndsInZ(entry.name.c_str())) {
        std::string entryName = entry.name;
        unsigned char* cached = entry.data;
        int size = InflateBlock(cached, entry.size, out, entryName.c_str());
        // Gives back the reference taken above. The packed block is needed only for inflating, so
        // it is freed unless another reader holds it, and this happens after a failed inflate too.
        fileFree(cached);
        return size;
    }
    *out = entry.data;
    return static_cast<int>(entry.size);
}

// Drops one reader's hold on a pack block. Returns 1 while others remain, and 0 when the caller
// has to free the memory, which includes buffers that belong to no entry.
int packReleaseBuffer(void* buffer)
{
    if (!buffer) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    std::vector<PackEntry>& entries = Tables().entries;
    const unsigned char* pointer = static_cast<const unsigned char*>(buffer);
    for (size_t i = 0; i < entries.size(); ++i) {
        PackEntry& entry = entries[i];
        // A pointer anywhere inside the block identifies its entry. With data at 1000 and a size
        // of 50, the addresses 1000 to 1049 match.
        if (!entry.data || pointer < entry.data || pointer >= entry.data + entry.size) {
            continue;
        }
        if (--entry.refs > 0) {
            return 1;
        }
        // The caller frees the block now.
        entry.data = nullptr;
        entry.refs = 0;
        // The entry was removed while in use, and this was the last reader, so nothing needs it
        // any longer.
        if (entry.name.empty()) {
            entries.erase(entries.begin() + static_cast<long>(i));
        }
        return 0;
    }
    return 0;
}

// Forgets every pack and closes its file. Blocks still held by readers stay valid, and their
// entries remain without a name so that the reference count still works.
void packCloseAll()
{
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    PackTables& tables = Tables();
    std::vector<PackEntry> held;
    for (PackEntry& entry : tables.entries) {
        if (entry.data && entry.refs > 0) {
            // Still in a reader's hands: its fileFree must find it.
            entry.name.clear();
            entry.pack = nullptr;
            held.push_back(std::move(entry));
        } else {
            std::free(entry.data);
        }
    }
    tables.entries = std::move(held);
    for (PackFile& pack : tables.packs) {
        std::fclose(pack.handle);
    }
    tables.packs.clear();
}

// Inflates a block that is already in memory. The input stays with the caller, and the output is a
// new buffer that the caller must free.
int packInflate(const unsigned char* block, int blockSize, unsigned char** out)
{
    if (!out) {
        return 0;
    }
    return InflateBlock(block, blockSize, out, "block");
}
