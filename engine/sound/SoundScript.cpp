// Sound scripts: every section but [main] declares a template with one or up to eight variants.
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundState.h"
#include "engine/util/StringUtil.h"

#include <climits>
#include <cstdio>
#include <vector>

using namespace sound_detail;

namespace {

constexpr size_t kSectionNamesSize = 32768;

// A key of the section, else the same key in [main], else the default.
class ScriptReader {
public:
    explicit ScriptReader(const char* file)
        : file_(file)
    {
    }

    void String(const char* section, const char* key, char* out, size_t size) const
    {
        // The [main] value is copied out before the second lookup, so it need not outlive that
        // call.
        char fallback[kSoundNameSize];
        strCopyN(fallback, iniGetString(file_, "main", key, ""), sizeof fallback);
        strCopyN(out, iniGetString(file_, section, key, fallback), size);
    }
    int Int(const char* section, const char* key, int def) const
    {
        return iniGetInt(file_, section, key, iniGetInt(file_, "main", key, def));
    }
    float Float(const char* section, const char* key, float def) const
    {
        return iniGetFloat(file_, section, key, iniGetFloat(file_, "main", key, def));
    }

private:
    const char* file_;
};

// Only the upper side is limited: 1.5 warns and becomes 1.0, while a pan of -0.5 passes unchanged.
float CheckedAtMostOne(float value, const char* warning)
{
    if (value > 1.0f) {
        Warn(warning);
        return 1.0f;
    }
    return value;
}

// The section is the template's own for a single sound, or the one a numbered name key points to.
// Channel and loop come from the template, because OpenVariant needs them to choose streaming and
// to fill the ring.
void ReadVariant(
    const ScriptReader& script, const char* section, SoundVariant* variant, int channel, bool loop)
{
    script.String(section, "name", variant->fileName, sizeof variant->fileName);
    variant->pan = CheckedAtMostOne(script.Float(section, "pan", 0.0f), "Sounds script: pan>1");
    variant->maxVolume
        = CheckedAtMostOne(script.Float(section, "maxvolume", 0.0f), "Sounds script: maxVolume>1");
    variant->minVolume = script.Float(section, "minvolume", 0.0f);
    variant->maxFrequency = script.Float(section, "maxfrq", 0.0f);
    variant->minFrequency = script.Float(section, "minfrq", 0.0f);
    // A maxfrq of 0, or none at all, resets both ends: a lone minfrq of 0.5 still gives the range
    // 1.0 to 1.0.
    if (variant->maxFrequency == 0.0f) {
        variant->maxFrequency = 1.0f;
        variant->minFrequency = 1.0f;
    }
    // Squared in 64 bits and capped: an r of 50000 gives 2500000000, which int cannot hold, so
    // INT_MAX is stored.
    const long long r = script.Int(section, "r", 0);
    variant->rSquared = static_cast<int>(r * r > INT_MAX ? INT_MAX : r * r);
    OpenVariant(variant, channel, loop);
}

void ReadFlags(const ScriptReader& script, const char* section, SoundInstance* sound)
{
    sound->SetChannel(script.Int(section, "mode", 0) & 3);
    sound->SetFlag(kSoundLoop, script.Int(section, "loop", 0) != 0);
    sound->SetFlag(kSoundOnce, script.Int(section, "once", 0) != 0);
}

// A non-empty name makes a single sound; otherwise name0 to name7 point to the variants' sections.
// As name also falls back to [main], a name there turns sections without their own into single
// sounds. ReadFlags must come before ReadVariant, which is handed the channel and loop flag.
SoundInstance* LoadSection(const ScriptReader& script, const char* section)
{
    char file[kSoundNameSize];
    script.String(section, "name", file, sizeof file);
    SoundInstance* sound = nullptr;
    if (file[0]) {
        sound = new SoundInstance(1);
        ReadFlags(script, section, sound);
        sound->SetVariantCount(1);
        ReadVariant(
            script, section, sound->variants[0].get(), sound->Channel(), (sound->flags & kSoundLoop) != 0);
    } else {
        sound = new SoundInstance(kSoundMaxVariants);
        ReadFlags(script, section, sound);
        for (int i = 0; i < kSoundMaxVariants; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "name%d", i);
            char variantSection[kSoundNameSize];
            script.String(section, key, variantSection, sizeof variantSection);
            // The first gap ends the list: without name1, a name2 is not read.
            if (!variantSection[0]) {
                break;
            }
            sound->SetVariantCount(i + 1);
            ReadVariant(script, variantSection, sound->variants[static_cast<size_t>(i)].get(),
                sound->Channel(), (sound->flags & kSoundLoop) != 0);
        }
        sound->SetCurrentIndex(NextRandomVariant(sound->VariantCount()));
    }
    strCopyN(sound->name, section, sizeof sound->name);
    return sound;
}

// The section names of the file, in file order.
std::vector<std::string> SectionNames(const char* iniPath)
{
    std::vector<char> buffer(kSectionNamesSize, 0);
    iniGetSectionNames(iniPath, buffer.data(), buffer.size());
    std::vector<std::string> names;
    // Each name ends with a zero and an empty name ends the list: for "a" and "bc" the walk visits
    // 0 and 2 and stops at 5. The zero fill makes an untouched buffer an empty list.
    for (size_t at = 0; at < buffer.size() && buffer[at];) {
        names.emplace_back(&buffer[at]);
        at += names.back().size() + 1;
    }
    return names;
}

} // namespace

void sndLoadScript(const char* iniPath)
{
    if (!iniPath || !*iniPath) {
        return;
    }
    SoundSystem& s = State();
    Guard guard(s.lock);
    const ScriptReader script(iniPath);
    for (const std::string& section : SectionNames(iniPath)) {
        if (strCompareNoCase(section.c_str(), "main") == 0) {
            continue;
        }
        // A section that serves as a variant is listed too, so it also becomes a template under
        // its own name.
        s.registry.Add(LoadSection(script, section.c_str()));
    }
}

// Reads the section names again, so a section removed from the file since loading leaves its sound
// registered.
void sndUnloadScript(const char* iniPath)
{
    if (!iniPath || !*iniPath) {
        return;
    }
    SoundSystem& s = State();
    Guard guard(s.lock);
    for (const std::string& section : SectionNames(iniPath)) {
        sndFree(sndFindSound(section.c_str()));
    }
}
