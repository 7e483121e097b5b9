/*
 * Reads and writes single ini values through a small cache of parsed files. The typed getters go
 * through ReadValue and the setters through WriteValue; both take the data lock and get their file
 * from iniOpen. A write is saved at once, unless a save batch is open: then the file is only
 * marked dirty and saved when the batch ends, when it leaves the cache or when the cache is freed.
 * Strings are returned in per-thread buffers that are reused in turn, so callers must copy what
 * they want to keep.
 */
#include "engine/ini/Ini.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/DataLock.h"
#include "engine/file/File.h"
#include "engine/ini/IniFile.h"
#include "engine/util/FileValue.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <memory>
#include <string>

namespace {

constexpr size_t kCacheSize = 10;
constexpr size_t kMaxIniBytes = 16 * 1024 * 1024;
constexpr size_t kResultBuffers = 4;
constexpr size_t kResultBytes = 2048;
// One place is left for the closing zero: 2047 narrow characters, or 2048 / 2 - 1 = 1023 wide
// ones.
constexpr size_t kNarrowValueMax = kResultBytes - 1;
constexpr size_t kWideValueMax = kResultBytes / 2 - 1;
constexpr const char* kTranslationFile = "data\\translation.ini";

int (*g_debugModeQuery)() = nullptr;

// Oldest first; a hit does not reorder.
std::array<std::unique_ptr<CIniFile>, kCacheSize>& Cache()
{
    static std::array<std::unique_ptr<CIniFile>, kCacheSize> cache;
    return cache;
}

// Per thread, so a value handed to the loading thread is not overwritten by the main thread.
struct ResultBuffers {
    char narrow[kResultBuffers][kResultBytes];
    char16_t wide[kResultBuffers][kResultBytes / 2];
    size_t next = 0;
};

ResultBuffers& Results()
{
    thread_local ResultBuffers buffers;
    return buffers;
}

// Narrow and wide results share one index, so a returned pointer outlives the next three string
// results of either kind on its thread; the fourth may overwrite it.
char* NextNarrowResult()
{
    ResultBuffers& buffers = Results();
    buffers.next = (buffers.next + 1) % kResultBuffers;
    return buffers.narrow[buffers.next];
}

char16_t* NextWideResult()
{
    ResultBuffers& buffers = Results();
    buffers.next = (buffers.next + 1) % kResultBuffers;
    return buffers.wide[buffers.next];
}

// Folds ASCII letters and slashes only, so "Data\A.ini" and "data/a.ini" share a record while
// "./data/a.ini" gets its own.
char FoldPath(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>(c - 'A' + 'a');
    }
    return c == '\\' ? '/' : c;
}

// b holds `length` characters.
bool SamePath(const std::string& a, const char* b, size_t length)
{
    if (a.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (FoldPath(a[i]) != FoldPath(b[i])) {
            return false;
        }
    }
    return true;
}

bool DebugMode()
{
    return g_debugModeQuery && g_debugModeQuery() != 0;
}

// depth counts nested batches, and one record serves all threads: while any thread has a batch
// open, the writes of the others are held back too.
struct SaveBatch {
    int depth = 0;
    bool failed = false;
    int error = 0; // errno of the first failed save
};

// Under the data lock.
SaveBatch& Batch()
{
    static SaveBatch batch;
    return batch;
}

// errno of the failed save of this thread's last write call; 0 when it saved or saved nothing.
thread_local int t_saveError = 0;

bool iniSave(const CIniFile& file)
{
    const std::vector<unsigned char>& bytes = file.Bytes();
    if (fileSaveBuffer(file.Path().c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
        return true;
    }
    // EIO stands in when errno is 0, so a failed save never reads as success.
    t_saveError = errno ? errno : EIO;
    return false;
}

// Saves a file whose writes a batch held back; a failure is kept for the batch's end.
void SaveHeldBack(CIniFile& file)
{
    if (!file.Dirty()) {
        return;
    }
    // Lowered before the attempt, so held-back changes get one try at saving; a failure lives on
    // only in the batch record.
    file.SetDirty(false);
    if (!iniSave(file)) {
        SaveBatch& batch = Batch();
        if (!batch.failed) {
            batch.failed = true;
            batch.error = t_saveError;
        }
    }
}

void ReportTooLarge(const char* path, uint64_t bytes)
{
    dbgPrintf("%s: %llu bytes, more than an ini may hold (%zu): read as empty\n", path,
        static_cast<unsigned long long>(bytes), kMaxIniBytes);
}

// The caller holds the data lock.
CIniFile* iniOpen(const char* path)
{
    auto& cache = Cache();
    const size_t length = std::strlen(path);
    // Newest first, because debug mode can leave several records of one path in the cache and the
    // latest must win.
    for (size_t i = kCacheSize; i-- > 0;) {
        // Held-back writes exist only here, so such a file is used even when the cache is bypassed.
        if (cache[i] && SamePath(cache[i]->Path(), path, length) && (!DebugMode() || cache[i]->Dirty())) {
            return cache[i].get();
        }
    }
    // No ini the game reads comes near the bound; a file that large is damage, and its line index
    // and rewrites would cost several times its size. A disk file's size is known before it is
    // read, so a huge one costs no memory at all.
    std::vector<unsigned char> bytes;
    // A packed file gets -1, which passes the first test; its size is checked after reading
    // instead.
    const int64_t diskBytes = packExists(path) ? -1 : fileDiskSize(path);
    if (diskBytes > static_cast<int64_t>(kMaxIniBytes)) {
        ReportTooLarge(path, static_cast<uint64_t>(diskBytes));
    } else {
        fileReadAllInto(path, bytes);
        if (bytes.size() > kMaxIniBytes) {
            ReportTooLarge(path, bytes.size());
            bytes.clear();
            bytes.shrink_to_fit();
        }
    }
    // The shift below destroys the oldest record, so its held-back writes must reach the disk now,
    // even in the middle of a batch. Pointers to that record are dead afterwards, which is why the
    // data lock must be held for as long as a returned pointer is used.
    if (cache[0]) {
        SaveHeldBack(*cache[0]);
    }
    for (size_t i = 0; i + 1 < kCacheSize; ++i) {
        cache[i] = std::move(cache[i + 1]);
    }
    cache[kCacheSize - 1] = std::make_unique<CIniFile>(path, std::move(bytes));
    if (cache[kCacheSize - 1]->HadNoByteOrderMark()) {
        dbgPrintf("%s: UTF-16 text without its byte-order mark, read as UTF-16\n", path);
    }
    return cache[kCacheSize - 1].get();
}

// A write's save: at once, or held back until the batch ends.
bool SaveWritten(CIniFile& file)
{
    // True here means only that the write was accepted; whether it reached the disk is told by
    // iniEndSaveBatch.
    if (Batch().depth > 0) {
        file.SetDirty(true);
        return true;
    }
    return iniSave(file);
}

// Looks a value up; false when the file, section or key is missing. A null or empty section
// means the part before the first header when allowTop is set, else nothing is found.
bool ReadValue(const char* file, const char* section, const char* key, bool allowTop, std::u16string& value)
{
    if (!file || !*file || !key || !*key) {
        return false;
    }
    bool top = !section || !*section;
    if (top && !allowTop) {
        return false;
    }
    // The value is copied out under the lock, so callers can convert it after another thread has
    // pushed the record out of the cache.
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    CIniFile* ini = iniOpen(file);
    int sectionPos = top ? 0 : ini->FindSection(section);
    if (sectionPos < 0) {
        return false;
    }
    int valuePos = ini->FindKey(sectionPos, key);
    if (valuePos < 0) {
        return false;
    }
    value = ini->ValueAt(valuePos, kNarrowValueMax);
    return true;
}

std::string Narrow(const std::u16string& value)
{
    std::string narrow;
    narrow.reserve(value.size());
    for (char16_t c : value) {
        // Keeps the low byte of each unit: U+00E9 becomes 0xE9, but U+0141 becomes 0x41, an "A".
        narrow.push_back(static_cast<char>(c & 0xFF));
    }
    return narrow;
}

const char16_t* CopyWideResult(const std::u16string& value)
{
    char16_t* result = NextWideResult();
    // ReadValue's limit is the narrow one, so a value of 1024 to 2047 characters is cut to 1023
    // here.
    size_t length = value.size() < kWideValueMax ? value.size() : kWideValueMax;
    std::memcpy(result, value.data(), length * sizeof(char16_t));
    result[length] = u'\0';
    return result;
}

bool IsSpaceForNumber(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// atoi's reading, without its undefined overflow: out-of-range values are clamped.
int ParseInt(const std::string& text)
{
    const char* p = text.c_str();
    while (IsSpaceForNumber(*p)) {
        ++p;
    }
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Once past 2^31 the value stops growing, so no number of digits can overflow 64 bits.
        // "99999999999" stops at 9999999999 and is clamped to INT32_MAX below.
        if (value <= static_cast<int64_t>(INT32_MAX) + 1) {
            value = value * 10 + (*p - '0');
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int>(value);
}

locale_t CLocale()
{
    // A fixed "C" locale keeps the decimal sign a point whatever locale the process has set. It is
    // made once and kept.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

double ParseFloat(const std::string& text)
{
    return strtod_l(text.c_str(), nullptr, CLocale());
}

bool WriteValue(
    const char* file, const char* section, const char* key, const std::u16string& value, bool toUtf16)
{
    // Cleared first, so a false return with iniLastSaveError() at 0 means the write was refused
    // before any save was tried.
    t_saveError = 0;
    if (!file || !*file || !section || !key || !*key) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    CIniFile* ini = iniOpen(file);
    if (toUtf16) {
        ini->ConvertToUtf16();
    }
    if (!ini->SetValue(section, key, value)) {
        return false;
    }
    return SaveWritten(*ini);
}

} // namespace

void iniSetDebugModeQuery(int (*query)())
{
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    // The query is called from iniOpen with the data lock held. Null switches debug mode off.
    g_debugModeQuery = query;
}

const char* iniGetString(const char* file, const char* section, const char* key, const char* def)
{
    std::u16string value;
    if (!ReadValue(file, section, key, false, value)) {
        // The caller's own pointer comes back here, not a copy in a result buffer.
        return def;
    }
    std::string narrow = Narrow(value);
    char* result = NextNarrowResult();
    // The size needs no check because ReadValue asks for at most kNarrowValueMax characters, which
    // leaves room for the zero.
    std::memcpy(result, narrow.c_str(), narrow.size() + 1);
    return result;
}

// def covers a missing file, section or key only; a value that is present but has no leading
// number, such as "abc", gives 0.
int iniGetInt(const char* file, const char* section, const char* key, int def)
{
    std::u16string value;
    if (!ReadValue(file, section, key, false, value)) {
        return def;
    }
    return ParseInt(Narrow(value));
}

float iniGetFloat(const char* file, const char* section, const char* key, float def)
{
    std::u16string value;
    if (!ReadValue(file, section, key, false, value)) {
        return def;
    }
    const double parsed = ParseFloat(Narrow(value));
    // "nan", "inf" and numbers beyond a float's range mean nothing any reader could use.
    if (!(std::fabs(parsed) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        // The negated test above catches NaN as well, since comparisons with it are false. A
        // double beyond float range must not be cast, so "1e39" is passed on as infinity with its
        // sign.
        const float shown = std::isnan(parsed)
            ? std::numeric_limits<float>::quiet_NaN()
            : std::copysign(std::numeric_limits<float>::infinity(), parsed);
        return FiniteValue(file, "[" + std::string(section ? section : "") + "] " + key, shown, def);
    }
    return static_cast<float>(parsed);
}

const char16_t* iniGetWString(const char* file, const char* section, const char* key, const char16_t* def)
{
    std::u16string value;
    if (!ReadValue(file, section, key, true, value)) {
        return def;
    }
    return CopyWideResult(value);
}

const char16_t* iniGetText(const char* file, const char* key)
{
    // The null section selects the lines before the first header, and a missing key gives an empty
    // string, never null.
    return iniGetWString(file, nullptr, key, u"");
}

const char16_t* iniGetTranslated(const char* file, const char* section, const char* key)
{
    std::u16string value;
    if (!ReadValue(file, section, key, true, value)) {
        return u"";
    }
    // A leading # makes the value a key in the translation file, and the # stays part of it: "#12"
    // looks up "#12". A key not found there gives an empty string.
    if (value.empty() || value[0] != u'#') {
        return CopyWideResult(value);
    }
    std::string textKey = Narrow(value);
    std::u16string text;
    if (!ReadValue(kTranslationFile, nullptr, textKey.c_str(), true, text)) {
        return u"";
    }
    return CopyWideResult(text);
}

bool iniSetString(const char* file, const char* section, const char* key, const char* value)
{
    // Also reset here, as a null value returns before WriteValue can do it.
    t_saveError = 0;
    if (!value) {
        return false;
    }
    return WriteValue(file, section, key, iniWiden(value), false);
}

bool iniSetWString(const char* file, const char* section, const char* key, const char16_t* value)
{
    t_saveError = 0;
    if (!value) {
        return false;
    }
    return WriteValue(file, section, key, std::u16string(value), true);
}

bool iniSetInt(const char* file, const char* section, const char* key, int value)
{
    char text[16];
    // The longest int, "-2147483648", takes 11 characters, so the conversion can't fail. to_chars
    // writes no zero, hence the spare place.
    auto [end, error] = std::to_chars(text, text + sizeof(text) - 1, value);
    (void)error;
    *end = '\0';
    return iniSetString(file, section, key, text);
}

bool iniSetFloat(const char* file, const char* section, const char* key, float value)
{
    // "%f" of a float can run to about 50 digits before the point.
    char text[64];
    // Six decimals whatever the locale: 0.5 is stored as "0.500000", and 0.0000001 as "0.000000".
    auto [end, error] = std::to_chars(
        text, text + sizeof(text) - 1, static_cast<double>(value), std::chars_format::fixed, 6);
    if (error != std::errc()) {
        return false;
    }
    *end = '\0';
    return iniSetString(file, section, key, text);
}

// Fills the buffer with zero-terminated names closed by an empty one: "A" and "BC" take 2 + 3 + 1
// = 6 bytes. When space runs out, the names copied so far stay and the result counts just those.
int iniGetSectionNames(const char* file, char* buffer, size_t capacity)
{
    if (!buffer || capacity == 0) {
        return 0;
    }
    buffer[0] = '\0';
    if (!file || !*file) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    CIniFile* ini = iniOpen(file);
    size_t used = 0;
    int count = 0;
    ini->VisitSectionNames([&](const std::u16string& name) {
        std::string narrow = Narrow(name);
        // The name, its zero and the closing empty name must fit.
        if (used + narrow.size() + 2 > capacity) {
            dbgPrintf("iniGetSectionNames: \"%s\" holds more section names than fit in %zu bytes\n", file,
                capacity);
            return false;
        }
        std::memcpy(buffer + used, narrow.c_str(), narrow.size() + 1);
        used += narrow.size() + 1;
        ++count;
        return true;
    });
    // Always within the buffer, since each name was accepted only with a byte to spare for this
    // zero.
    buffer[used] = '\0';
    return count;
}

int iniSectionCount(const char* file)
{
    if (!file || !*file) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    return iniOpen(file)->VisitSectionNames([](const std::u16string&) { return true; });
}

bool iniDeleteSection(const char* file, const char* section)
{
    t_saveError = 0;
    if (!file || !*file || !section) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    CIniFile* ini = iniOpen(file);
    // A section that isn't there counts as deleted, and nothing is saved.
    if (!ini->DeleteSection(section)) {
        return true;
    }
    return SaveWritten(*ini);
}

void iniFreeCache()
{
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    for (auto& record : Cache()) {
        if (record) {
            // Dirty records are written before they are dropped. An open batch stays open, and a
            // failure here is still reported at its end.
            SaveHeldBack(*record);
        }
        record.reset();
    }
}

void iniBeginSaveBatch()
{
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    SaveBatch& batch = Batch();
    // Only the outermost begin clears the failure, so an inner batch can't hide an earlier one.
    if (batch.depth++ == 0) {
        batch.failed = false;
        batch.error = 0;
    }
}

bool iniEndSaveBatch()
{
    t_saveError = 0;
    std::lock_guard<std::recursive_mutex> lock(engineDataLock());
    SaveBatch& batch = Batch();
    // An inner end, or one without a begin, saves nothing and returns true; the outermost end does
    // the work and gives the result for the whole batch.
    if (batch.depth == 0 || --batch.depth > 0) {
        return true;
    }
    for (auto& record : Cache()) {
        if (record) {
            SaveHeldBack(*record);
        }
    }
    // Later saves may have left their own error here; the batch reports the first, including one
    // from a file pushed out of the cache meanwhile.
    t_saveError = batch.failed ? batch.error : 0;
    return !batch.failed;
}

int iniLastSaveError()
{
    // Ask on the thread that made the write and before its next write call, which resets the
    // value. For a held-back write the answer comes after iniEndSaveBatch.
    return t_saveError;
}
