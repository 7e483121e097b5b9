#include "core/anim/AnimationManager.h"

#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"
#include "core/util/LoaderFlags.h"
#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/render/RenderMutex.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

// The reference count an entry starts with is 1, not 0. Layered animations (cAnimScript) draw the
// catalogue's prototype itself and never count it, so an entry whose count could fall to 0 would
// pull the frames from under every layer that shows it as soon as one counted copy, or a group
// load, was given back. With a start of 1 balanced pairs never reach 0: frames, once loaded,
// stay until exit or until something releases more than it took.

namespace Core {

namespace {

// Set when the one catalogue is destroyed at exit: copies that outlive it then give nothing back.
bool g_managerGone = false;
const void* g_globalManager = nullptr;

// The XML library, in UTF-8 mode, steps over a lead byte's whole sequence without looking at what
// it steps over, so a lead byte among the last bytes of the text carries it past the terminating
// zero and on through whatever memory follows. It only ever parses our own copy with zeros behind
// it, more than the longest sequence (four bytes) can step over. The file is read here rather
// than by the library for the same reason; the library's own file reading also turned line ends
// into "\n", which the copy keeps doing.
constexpr size_t kParsePadding = 8;

void ParseCopy(TiXmlDocument& document, std::string_view text)
{
    std::string copy;
    copy.reserve(text.size() + kParsePadding);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            copy.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            copy.push_back(text[i]);
        }
    }
    copy.append(kParsePadding, '\0');
    document.Parse(copy.c_str());
}

bool IsAnimationElement(const char* name)
{
    return name && strcasecmp(name, "Animation") == 0;
}

// Copies text shorter than the buffer; longer (or absent) text leaves it empty.
void CopyIfShorter(char* out, int size, const char* text)
{
    out[0] = '\0';
    if (!text) {
        return;
    }
    size_t length = std::strlen(text);
    if (length < static_cast<size_t>(size)) {
        std::memcpy(out, text, length + 1);
    }
}

int IntAttribute(const TiXmlElement& element, const char* name, int def)
{
    int value = def;
    if (element.QueryIntAttribute(name, &value) != TIXML_SUCCESS) {
        return def;
    }
    return value;
}

AnimationEntry& DefaultEntry()
{
    static AnimationEntry entry;
    return entry;
}

} // namespace

cAnimationManager& AnimationManager()
{
    static cAnimationManager manager;
    g_globalManager = &manager;
    return manager;
}

cAnimationManager::cAnimationManager()
{
    entries_.reserve(kAnimCatalogueReserve);
}

cAnimationManager::~cAnimationManager()
{
    // The frames stay with the sprite registry, which deletes what is left at exit.
    if (this == g_globalManager) {
        g_managerGone = true;
    }
}

void cAnimationManager::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    for (AnimationEntry& entry : entries_) {
        ReleaseFrames(entry);
    }
    entries_.clear();
}

void cAnimationManager::Load(const char* path)
{
    Clear();
    std::FILE* file = fileOpen(path, kFileRead);
    if (!file) {
        // Every sprite of every level comes from this catalogue: without it the levels draw black.
        dbgPrintf("[cAnimationManager] %s is missing: no animations, nothing on the map is drawn\n", path);
        grSpriteMessageBox(path, "file not found");
        return;
    }
    std::string text;
    int size = fileSize(file);
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        int got = fileRead(file, text.data(), size);
        text.resize(static_cast<size_t>(std::max(got, 0)));
    }
    fileClose(file);
    if (text.empty()) {
        dbgPrintf("[cAnimationManager] %s is empty: no animations, nothing on the map is drawn\n", path);
        grSpriteMessageBox(path, "no animation: nothing can be drawn");
        return;
    }
    TiXmlDocument document;
    ParseCopy(document, text);
    if (document.Error()) {
        // The library keeps what it read before the fault: those animations still load.
        dbgPrintf("[cAnimationManager] %s: %.80s at line %d, column %d: the animations after it are lost\n",
            path, document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
    }
    ParseDocument(document);
    if (entries_.empty()) {
        dbgPrintf("[cAnimationManager] %s holds no animation: nothing on the map is drawn\n", path);
        grSpriteMessageBox(path, "no animation: nothing can be drawn");
    }
}

void cAnimationManager::LoadFromText(const char* text)
{
    Clear();
    if (!text) {
        return;
    }
    TiXmlDocument document;
    ParseCopy(document, text);
    ParseDocument(document);
}

void cAnimationManager::ParseDocument(TiXmlDocument& document)
{
    document.Accept(this);
    std::stable_sort(entries_.begin(), entries_.end(),
        [](const AnimationEntry& a, const AnimationEntry& b) { return a.prototype.name < b.prototype.name; });
}

int cAnimationManager::AddEntry(const char* id, const char* group)
{
    NameKey key = 0;
    char idText[kAnimIdSize];
    CopyIfShorter(idText, kAnimIdSize, id);
    key = NameKeyOf(idText);
    if (key == 0) {
        // Key 0 means "no animation" everywhere; an entry under it could never be asked for.
        dbgPrintf("[cAnimationManager] animation without a usable id (%.60s) skipped\n", id ? id : "");
        return -1;
    }
    AnimationEntry entry;
    std::memcpy(entry.id, idText, sizeof(entry.id));
    CopyIfShorter(entry.group, kAnimGroupSize, group);
    entry.groupKey = NameKeyOf(entry.group);
    entry.prototype.name = key;
    entries_.push_back(std::move(entry));
    return static_cast<int>(entries_.size()) - 1;
}

bool cAnimationManager::VisitEnter(const TiXmlElement& element, const TiXmlAttribute*)
{
    if (!IsAnimationElement(element.Value())) {
        return true;
    }
    int index = AddEntry(element.Attribute("id"), element.Attribute("group"));
    if (index < 0) {
        return true;
    }
    AnimationEntry& entry = entries_[static_cast<size_t>(index)];
    CopyIfShorter(entry.path, kAnimPathSize, element.Attribute("path"));
    if (const char* alpha = element.Attribute("alpha")) {
        if (std::strlen(alpha) <= static_cast<size_t>(kAnimAlphaMaxLength)) {
            entry.alphaPath = alpha;
        }
    }
    int period = IntAttribute(element, "period", cAnimation::kDefaultPeriod);
    if (period <= 0) {
        period = cAnimation::kDefaultPeriod;
    }
    int frames = std::clamp(IntAttribute(element, "frames", 1), 1, kAnimMaxFrames);

    cAnimation& prototype = entry.prototype;
    prototype.clock.period = period;
    prototype.frames = static_cast<uint8_t>(frames);
    const struct {
        const char* attribute;
        uint8_t flag;
    } kFlags[] = {
        {"isFlipX", cAnimation::kFlipX},
        {"isFlipY", cAnimation::kFlipY},
        {"isLoop", cAnimation::kLoop},
        {"isReverse", cAnimation::kReverse},
        {"isAdd", cAnimation::kAdditive},
    };
    for (const auto& f : kFlags) {
        prototype.SetFlag(f.flag, IntAttribute(element, f.attribute, 0) != 0);
    }
    return true;
}

int cAnimationManager::FindIndex(NameKey key) const
{
    if (key == 0) {
        return -1;
    }
    int low = 0;
    int high = static_cast<int>(entries_.size()) - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        NameKey found = entries_[static_cast<size_t>(middle)].prototype.name;
        if (found == key) {
            return middle;
        }
        if (found < key) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

AnimationEntry& cAnimationManager::EntryAt(int index)
{
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        return DefaultEntry();
    }
    return entries_[static_cast<size_t>(index)];
}

cAnimation* cAnimationManager::Get(const char* name)
{
    return GetByKey(NameKeyOf(name));
}

cAnimation* cAnimationManager::GetByKey(NameKey key)
{
    int index = FindIndex(key);
    if (index < 0) {
        return nullptr;
    }
    AnimationEntry& entry = entries_[static_cast<size_t>(index)];
    if (GetTestFlag(Game_Dump_Animations)) {
        std::lock_guard<std::mutex> guard(lock_);
        if (!entry.prototype.sprite) {
            LogPrintf("[cAnimationManager] %s loaded on demand refNum : %d", entry.id, entry.refCount);
        }
    }
    LoadFrames(entry);
    return &entry.prototype;
}

const char* cAnimationManager::GetName(const cAnimation& animation) const
{
    for (const AnimationEntry& entry : entries_) {
        if (entry.prototype.name == animation.name) {
            return entry.id;
        }
    }
    return nullptr;
}

void cAnimationManager::LoadFrames(AnimationEntry& entry)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (entry.prototype.sprite) {
            return;
        }
    }
    // The render lock comes first and the table's lock inside it, the order every thread keeps.
    // The "no frames yet" test is repeated inside both, since both threads may ask at once.
    if (LoaderRunning) {
        std::lock_guard<std::mutex> render(RenderMutex);
        std::lock_guard<std::mutex> guard(lock_);
        LoadFramesLocked(entry);
    } else {
        std::lock_guard<std::mutex> guard(lock_);
        LoadFramesLocked(entry);
    }
}

void cAnimationManager::LoadFramesLocked(AnimationEntry& entry)
{
    cAnimation& prototype = entry.prototype;
    if (prototype.sprite) {
        return;
    }
    CSprite* sprite
        = grLoadSprite(entry.path, entry.alphaPath.empty() ? nullptr : entry.alphaPath.c_str(), 0);
    if (!sprite) {
        return;
    }
    if (sprite->width == 0) {
        // Nothing was read: the entry stays without frames and the next Get tries again.
        grReleaseSprite(sprite);
        return;
    }
    grSetSpriteAnim(sprite, prototype.Period(), prototype.FrameCount());
    prototype.sprite = sprite;
}

void cAnimationManager::ReleaseFrames(AnimationEntry& entry)
{
    if (entry.prototype.sprite) {
        grReleaseSprite(entry.prototype.sprite);
        entry.prototype.sprite = nullptr;
    }
}

void cAnimationManager::LoadGroup(const char* group)
{
    NameKey key = NameKeyOf(group);
    if (key == 0) {
        return;
    }
    for (AnimationEntry& entry : entries_) {
        if (entry.groupKey != key) {
            continue;
        }
        LoadFrames(entry);
        std::lock_guard<std::mutex> guard(lock_);
        ++entry.refCount;
    }
}

void cAnimationManager::UnloadGroup(const char* group)
{
    NameKey key = NameKeyOf(group);
    if (key == 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(lock_);
    for (AnimationEntry& entry : entries_) {
        if (entry.groupKey != key) {
            continue;
        }
        if (--entry.refCount <= 0) {
            entry.refCount = 0;
            ReleaseFrames(entry);
        }
    }
}

bool cAnimationManager::AddRef(NameKey key)
{
    int index = FindIndex(key);
    if (index < 0) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    ++entries_[static_cast<size_t>(index)].refCount;
    return true;
}

void cAnimationManager::Release(NameKey key)
{
    int index = FindIndex(key);
    if (index < 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(lock_);
    AnimationEntry& entry = entries_[static_cast<size_t>(index)];
    if (--entry.refCount <= 0) {
        entry.refCount = 0;
        ReleaseFrames(entry);
    }
}

void cAnimationManager::Dump()
{
    static const char kRuler[] = "[cAnimationManager::Dump]------------------------------------";
    std::lock_guard<std::mutex> guard(lock_);
    LogPrintf("%s", kRuler);
    int loaded = 0;
    for (const AnimationEntry& entry : entries_) {
        if (entry.prototype.sprite) {
            LogPrintf("[cAnimationManager] %s - refNum: %d", entry.id, entry.refCount);
            ++loaded;
        }
    }
    LogPrintf("[cAnimationManager] loaded %d", loaded);
    LogPrintf("[cAnimationManager] total %d", static_cast<int>(entries_.size()));
    LogPrintf("%s", kRuler);
}

bool AnimationManagerGone()
{
    return g_managerGone;
}

} // namespace Core
