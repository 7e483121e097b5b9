/*
 * Copies, measures, compares and converts zero-terminated text, and takes paths apart. The bounded
 * copies go through CopyBounded or repeat its rule: keep one element for the zero, cut the rest
 * and report the cut. The path functions share LastSeparator, so both slashes count alike, and
 * letter case is folded for ASCII alone.
 */
#include "engine/util/StringUtil.h"

#include <string>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Position of the last separator of path, or null.
const char* LastSeparator(const char* path)
{
    const char* last = nullptr;
    for (const char* p = path; *p; ++p) {
        if (IsSeparator(*p)) {
            last = p;
        }
    }
    return last;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

unsigned char UpperAscii(char c)
{
    // Unsigned bytes make characters above 127 sort after ASCII whether or not char is signed.
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Copies length units of src into dst of capacity size, cut to fit, zero-terminated. False when cut.
template <class Char> bool CopyBounded(Char* dst, const Char* src, size_t length, size_t size)
{
    // Size 0 has no room for the zero, and size - 1 below would wrap to a huge count. With size 4,
    // "abcdef" becomes "abc" and the result is false.
    if (size == 0) {
        return false;
    }
    size_t n = length < size - 1 ? length : size - 1;
    for (size_t i = 0; i < n; ++i) {
        dst[i] = src[i];
    }
    dst[n] = 0;
    return n == length;
}

template <class Char> size_t Length(const Char* text)
{
    if (!text) {
        return 0;
    }
    size_t n = 0;
    while (text[n]) {
        ++n;
    }
    return n;
}

} // namespace

const char* strCopyN(char* dst, const char* src, size_t size)
{
    if (!dst || !src || size == 0) {
        return src;
    }
    size_t i = 0;
    // Testing i + 1 keeps the last element for the zero. With size 4, "abcdef" returns a pointer
    // to "d", from where a caller can go on copying.
    for (; i + 1 < size && src[i]; ++i) {
        dst[i] = src[i];
    }
    dst[i] = 0;
    return src + i;
}

bool strAppend(char* dst, const char* src, size_t size)
{
    if (!dst || !src || size == 0) {
        return false;
    }
    size_t used = 0;
    while (used < size && dst[used]) {
        ++used;
    }
    if (used == size) {
        // dst was not terminated within its capacity: end it there rather than run past.
        dst[size - 1] = 0;
        return false;
    }
    // At least one element is left here. "ab" in a buffer of 5 leaves 3, which is two more
    // characters and the zero.
    return CopyBounded(dst + used, src, strLen(src), size - used);
}

size_t strLen(const char* text)
{
    return Length(text);
}

const char* strFileName(const char* path)
{
    if (!path || !*path) {
        return nullptr;
    }
    const char* separator = LastSeparator(path);
    const char* name = separator ? separator + 1 : path;
    return *name ? name : nullptr;
}

char* strDirName(const char* path, char* out, size_t outSize)
{
    if (!out || outSize == 0) {
        return nullptr;
    }
    const char* name = strFileName(path);
    if (!name) {
        out[0] = 0;
        return nullptr;
    }
    // Without a separator the folder is empty; otherwise the separator is dropped. For "a/b.c" the
    // name starts at 2, so the length is 1.
    size_t length = name == path ? 0 : static_cast<size_t>(name - path) - 1;
    // A folder that does not fit is refused, not cut, because a shortened path would name a
    // different place.
    if (length >= outSize) {
        out[0] = 0;
        return nullptr;
    }
    CopyBounded(out, path, length, outSize);
    return out;
}

bool strChangeExt(const char* path, const char* extension, char* out, size_t outSize)
{
    if (!out || outSize == 0) {
        return false;
    }
    if (!path) {
        out[0] = 0;
        return false;
    }
    // Built apart first so that out may alias path.
    std::string result(path);
    const char* separator = LastSeparator(path);
    size_t nameStart = separator ? static_cast<size_t>(separator - path) + 1 : 0;
    size_t dot = result.rfind('.');
    // A dot before the last separator belongs to a folder: with extension "x", "a.b/c" becomes
    // "a.b/c.x", while "a/b.c" becomes "a/b.x".
    if (dot != std::string::npos && dot >= nameStart) {
        result.resize(dot + 1);
    } else {
        result += '.';
    }
    if (extension) {
        result += extension;
    }
    return CopyBounded(out, result.c_str(), result.size(), outSize);
}

int strEqualPath(const char* a, const char* b)
{
    if (!a || !b) {
        return 1;
    }
    for (;; ++a, ++b) {
        char ca = IsSeparator(*a) ? '/' : LowerAscii(*a);
        char cb = IsSeparator(*b) ? '/' : LowerAscii(*b);
        if (ca != cb) {
            return 1;
        }
        // Both characters are equal here, so one zero means both texts have ended.
        if (ca == 0) {
            return 0;
        }
    }
}

int strCompareNoCase(const char* a, const char* b)
{
    if (!a || !b) {
        return 1;
    }
    for (;; ++a, ++b) {
        unsigned char ca = UpperAscii(*a);
        unsigned char cb = UpperAscii(*b);
        if (ca != cb) {
            // The terminator is lower than every other byte, so a prefix sorts first: "ab" before
            // "abc" gives -1.
            return ca < cb ? -1 : 1;
        }
        if (ca == 0) {
            return 0;
        }
    }
}

bool strCopyW(char16_t* dst, const char16_t* src, size_t size)
{
    if (!dst || !src || size == 0) {
        return false;
    }
    return CopyBounded(dst, src, strLenW(src), size);
}

size_t strLenW(const char16_t* text)
{
    return Length(text);
}

bool strAnsiToWide(const char* src, char16_t* dst, size_t size)
{
    if (!dst || !src || size == 0) {
        return false;
    }
    size_t length = strLen(src);
    size_t n = length < size - 1 ? length : size - 1;
    for (size_t i = 0; i < n; ++i) {
        // Through unsigned char: bytes above 127 become U+0080..U+00FF, not sign-extended units.
        dst[i] = static_cast<char16_t>(static_cast<unsigned char>(src[i]));
    }
    dst[n] = 0;
    return n == length;
}

bool strWideToAnsi(const char16_t* src, char* dst, size_t size)
{
    if (!dst || !src || size == 0) {
        return false;
    }
    const size_t length = strLenW(src);
    const size_t n = length < size - 1 ? length : size - 1;
    for (size_t i = 0; i < n; ++i) {
        dst[i] = static_cast<char>(static_cast<unsigned char>(src[i] & 0xFF));
    }
    dst[n] = 0;
    return n == length;
}

const char* strWideToAnsiTemp(const char16_t* src)
{
    static thread_local char buffer[256];
    // Emptied first because strWideToAnsi writes nothing for a null source, and the previous
    // call's text would remain.
    buffer[0] = 0;
    strWideToAnsi(src, buffer, sizeof buffer);
    return buffer;
}
