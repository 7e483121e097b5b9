// Ini text of any bytes: lookups, section listing and the splicing writes in memory, 8-bit and
// after the UTF-16 conversion.
#include "engine/ini/IniFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keeps the low byte of each UTF-16 unit, so U+0141 becomes "A" and such a section name may not
// match when looked up again.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text) {
        narrow.push_back(static_cast<char>(c & 0xFF));
    }
    return narrow;
}

void Exercise(CIniFile& ini)
{
    std::vector<std::string> sections;
    ini.VisitSectionNames([&sections](const std::u16string& name) {
        sections.push_back(Narrow(name));
        return true;
    });
    // These two names are tried whatever the input holds, and they keep sections.front() valid
    // below when no section was listed.
    sections.push_back("main");
    sections.push_back(std::string(40, 'a'));
    for (const std::string& section : sections) {
        int pos = ini.FindSection(section.c_str());
        if (pos < 0) {
            continue;
        }
        for (const char* key : {"name", "type", "x", "=", ""}) {
            int value = ini.FindKey(pos, key);
            if (value >= 0) {
                ini.ValueAt(value, 2047);
            }
        }
    }
    ini.FindKey(0, "top");
    ini.SetValue("main", "name", u"value");
    // With no listed section, front() is "main", so this write, the deletion and the last lookup
    // all hit the same section.
    ini.SetValue(sections.front().c_str(), "new", u"v\u00FC");
    ini.SetValue("fresh", "k", u"");
    ini.DeleteSection(sections.front().c_str());
    ini.FindSection("main");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    CIniFile eightBit("fuzz.ini", bytes);
    Exercise(eightBit);
    // Exercise edits the text it is given, so the UTF-16 pass starts from a new object over the
    // unchanged bytes.
    CIniFile converted("fuzz.ini", bytes);
    converted.ConvertToUtf16();
    Exercise(converted);
    return 0;
}
