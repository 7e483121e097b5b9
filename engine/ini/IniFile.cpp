#include "engine/ini/IniFile.h"

#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kIndexedNameMax = 27;
constexpr int kBomSize = 2;

bool IsBlank(unsigned c)
{
    return c == ' ' || c == '\t';
}
bool IsLineBreak(unsigned c)
{
    return c == '\r' || c == '\n';
}

// Names compare by the low byte of each character, ASCII letters without case.
unsigned char FoldName(unsigned c)
{
    unsigned char low = static_cast<unsigned char>(c & 0xFF);
    return (low >= 'A' && low <= 'Z') ? static_cast<unsigned char>(low - 'A' + 'a') : low;
}

} // namespace

std::u16string iniWiden(const char* text)
{
    std::u16string wide;
    for (const char* p = text; *p; ++p) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    }
    return wide;
}

CIniFile::CIniFile(std::string path, std::vector<unsigned char> bytes)
    : path_(std::move(path))
    , bytes_(std::move(bytes))
{
    utf16_ = bytes_.size() >= 2 && bytes_[0] == 0xFF && bytes_[1] == 0xFE;
    // An 8-bit ini never holds a zero byte, least of all as its second: text whose first character
    // is a plain one followed by zero is UTF-16LE that lost its mark on the way.
    if (!utf16_ && bytes_.size() >= 2 && bytes_.size() % 2 == 0 && bytes_[0] != 0 && bytes_[1] == 0) {
        bytes_.insert(bytes_.begin(), {0xFF, 0xFE});
        utf16_ = true;
        markAdded_ = true;
    }
}

int CIniFile::Length() const
{
    if (utf16_) {
        return static_cast<int>((bytes_.size() - kBomSize) / 2);
    }
    return static_cast<int>(bytes_.size());
}

unsigned CIniFile::Char(int pos) const
{
    if (utf16_) {
        size_t at = kBomSize + static_cast<size_t>(pos) * 2;
        return bytes_[at] | static_cast<unsigned>(bytes_[at + 1]) << 8;
    }
    return bytes_[static_cast<size_t>(pos)];
}

int CIniFile::SkipSpace(int pos) const
{
    int length = Length();
    while (pos < length && (IsBlank(Char(pos)) || IsLineBreak(Char(pos)))) {
        ++pos;
    }
    return pos;
}

int CIniFile::LineEnd(int pos) const
{
    int length = Length();
    if (!utf16_) {
        const unsigned char* bytes = bytes_.data();
        while (pos < length && bytes[pos] != '\n' && bytes[pos] != '\r') {
            ++pos;
        }
        return pos;
    }
    while (pos < length && !IsLineBreak(Char(pos))) {
        ++pos;
    }
    return pos;
}

const std::vector<int>& CIniFile::LineStarts() const
{
    if (!lineStartsValid_) {
        lineStarts_.clear();
        int length = Length();
        for (int pos = SkipSpace(0); pos < length; pos = SkipSpace(LineEnd(pos))) {
            lineStarts_.push_back(pos);
        }
        lineStartsValid_ = true;
    }
    return lineStarts_;
}

bool CIniFile::EndsWithLineBreak() const
{
    int length = Length();
    return length == 0 || IsLineBreak(Char(length - 1));
}

bool CIniFile::MatchesName(int pos, const char* name) const
{
    int length = Length();
    for (const char* p = name; *p; ++p, ++pos) {
        if (pos >= length || FoldName(Char(pos)) != FoldName(static_cast<unsigned char>(*p))) {
            return false;
        }
    }
    return true;
}

int CIniFile::FindSection(const char* name)
{
    for (const SectionMark& mark : index_) {
        if (mark.name.size() == std::strlen(name) && strCompareNoCase(mark.name.c_str(), name) == 0) {
            return mark.offset;
        }
    }
    int length = Length();
    int nameLength = static_cast<int>(std::strlen(name));
    for (int pos : LineStarts()) {
        if (Char(pos) != '[' || !MatchesName(pos + 1, name)) {
            continue;
        }
        int close = pos + 1 + nameLength;
        if (close < length && Char(close) == ']') {
            // Longer names are scanned every time: a cut name could answer for another section.
            if (static_cast<size_t>(nameLength) <= kIndexedNameMax) {
                index_.push_back({close + 1, name});
            }
            return close + 1;
        }
    }
    return -1;
}

int CIniFile::FindKey(int sectionPos, const char* key) const
{
    int length = Length();
    int keyLength = static_cast<int>(std::strlen(key));
    // The scan starts on the header's own line (text may follow its "]"); every later line it
    // looks at starts a line of the table.
    const std::vector<int>& starts = LineStarts();
    const unsigned char first = keyLength > 0 ? FoldName(static_cast<unsigned char>(key[0])) : 0;
    int pos = SkipSpace(sectionPos);
    // Only a later line that begins with "[" ends the section; a "[" on the header's own line
    // (as in "[a][b]") is text that no key matches. The top area (position 0) has no header line:
    // the first header of the file ends it, even on the file's first line.
    const int headerLineEnd = sectionPos == 0 ? 0 : LineEnd(sectionPos);
    auto next = std::upper_bound(starts.begin(), starts.end(), pos < length ? LineEnd(pos) : length);
    for (; pos < length; pos = next == starts.end() ? length : *next++) {
        const unsigned c = Char(pos);
        if (c == '[' && pos >= headerLineEnd) {
            return -1;
        }
        // Most lines differ at their first character.
        if ((keyLength > 0 && FoldName(c) != first) || !MatchesName(pos, key)) {
            continue;
        }
        int at = pos + keyLength;
        while (at < length && IsBlank(Char(at))) {
            ++at;
        }
        if (at < length && Char(at) == '=') {
            ++at;
            while (at < length && (Char(at) == '=' || IsBlank(Char(at)))) {
                ++at;
            }
            return at;
        }
    }
    return -1;
}

std::u16string CIniFile::ValueAt(int valuePos, size_t maxLength) const
{
    int length = Length();
    if (valuePos < length && Char(valuePos) == '"') {
        ++valuePos;
    }
    std::u16string value;
    for (int pos = valuePos; pos < length && !IsLineBreak(Char(pos)) && value.size() < maxLength; ++pos) {
        value.push_back(static_cast<char16_t>(Char(pos)));
    }
    return value;
}

int CIniFile::VisitSectionNames(const std::function<bool(const std::u16string&)>& visit) const
{
    int count = 0;
    int length = Length();
    std::u16string name;
    for (int pos : LineStarts()) {
        if (Char(pos) != '[') {
            continue;
        }
        name.clear();
        int at = pos + 1;
        while (at < length && Char(at) != ']' && !IsLineBreak(Char(at))) {
            name.push_back(static_cast<char16_t>(Char(at)));
            ++at;
        }
        if (at < length && Char(at) == ']') {
            ++count;
            if (!visit(name)) {
                break;
            }
        }
    }
    return count;
}

void CIniFile::ConvertToUtf16()
{
    if (utf16_) {
        return;
    }
    std::vector<unsigned char> wide;
    wide.reserve(kBomSize + bytes_.size() * 2);
    wide.push_back(0xFF);
    wide.push_back(0xFE);
    for (unsigned char byte : bytes_) {
        wide.push_back(byte);
        wide.push_back(0);
    }
    bytes_ = std::move(wide);
    utf16_ = true;
    index_.clear();
    lineStartsValid_ = false;
}

void CIniFile::Splice(int from, int to, const std::u16string& text)
{
    std::vector<unsigned char> encoded;
    if (utf16_) {
        encoded.reserve(text.size() * 2);
        for (char16_t c : text) {
            encoded.push_back(static_cast<unsigned char>(c & 0xFF));
            encoded.push_back(static_cast<unsigned char>(c >> 8));
        }
    } else {
        encoded.reserve(text.size());
        for (char16_t c : text) {
            encoded.push_back(static_cast<unsigned char>(c & 0xFF));
        }
    }
    size_t unit = utf16_ ? 2 : 1;
    size_t base = utf16_ ? kBomSize : 0;
    size_t begin = base + static_cast<size_t>(from) * unit;
    size_t end = base + static_cast<size_t>(to) * unit;
    bytes_.erase(bytes_.begin() + static_cast<long>(begin), bytes_.begin() + static_cast<long>(end));
    bytes_.insert(bytes_.begin() + static_cast<long>(begin), encoded.begin(), encoded.end());
    lineStartsValid_ = false;
    ShiftIndex(from, to, static_cast<int>(text.size()), text.find(u'[') != std::u16string::npos);
}

// Sections after the splice move with it, so a save of a large file does not rescan it all. Text that
// could hold a header of its own drops the index instead: a rescan decides which header comes first.
void CIniFile::ShiftIndex(int from, int to, int inserted, bool mayHoldHeader)
{
    if (mayHoldHeader) {
        index_.clear();
        return;
    }
    int delta = inserted - (to - from);
    std::vector<SectionMark> kept;
    for (SectionMark& mark : index_) {
        if (mark.offset <= from) {
            kept.push_back(std::move(mark));
        } else if (mark.offset > to) {
            mark.offset += delta;
            kept.push_back(std::move(mark));
        }
    }
    index_ = std::move(kept);
}

bool CIniFile::SetValue(const char* section, const char* key, const std::u16string& value)
{
    // Such a header could never be found again, and every write would append another.
    if (std::strpbrk(section, "\r\n") || std::strpbrk(key, "\r\n")) {
        return false;
    }
    int sectionPos = FindSection(section);
    if (sectionPos < 0) {
        std::u16string header;
        // A last line without its line break must not swallow the new header.
        if (!EndsWithLineBreak()) {
            header = u"\r\n";
        }
        header += u"[" + iniWiden(section) + u"]\r\n";
        Splice(Length(), Length(), header);
        sectionPos = FindSection(section);
        if (sectionPos < 0) {
            return false;
        }
    }
    int valuePos = FindKey(sectionPos, key);
    if (valuePos < 0) {
        // After the header's line, never inside it: a line break put into it would turn the text
        // after "]" into a line of its own, a header the file did not have ("[a][b]" gains [b]).
        int at = SkipSpace(LineEnd(sectionPos));
        std::u16string line;
        if (at == Length() && !EndsWithLineBreak()) {
            line = u"\r\n";
        }
        line += iniWiden(key) + u"=" + value + u"\r\n";
        Splice(at, at, line);
    } else {
        Splice(valuePos, SkipSpace(LineEnd(valuePos)), value + u"\r\n");
    }
    return true;
}

bool CIniFile::DeleteSection(const char* section)
{
    index_.clear();
    int sectionPos = FindSection(section);
    if (sectionPos < 0) {
        return false;
    }
    int headerStart = sectionPos - static_cast<int>(std::strlen(section)) - 2;
    int length = Length();
    int pos = SkipSpace(LineEnd(sectionPos));
    while (pos < length && Char(pos) != '[') {
        pos = SkipSpace(LineEnd(pos));
    }
    Splice(headerStart, pos, u"");
    return true;
}
