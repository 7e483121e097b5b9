#pragma once

#include "core/anim/Animation.h"
#include "core/util/NameKey.h"

#include <mutex>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace Core {

// Text limits of a catalogue entry (terminator included); longer values are left out.
constexpr int kAnimIdSize = 50;
constexpr int kAnimGroupSize = 10;
constexpr int kAnimPathSize = 100;
constexpr int kAnimAlphaMaxLength = 254;
constexpr int kAnimCatalogueReserve = 700;
// Frame counts are kept in 7 bits.
constexpr int kAnimMaxFrames = 127;

// One animation of the catalogue.
struct AnimationEntry {
    char path[kAnimPathSize] = {};
    std::string alphaPath; // empty: none
    NameKey groupKey = 0;
    cAnimation prototype;
    // Starts at 1: layered animations draw the prototype itself without counting, so the frames
    // must outlive every balanced pair of reference and release (see AnimationManager.cpp).
    int refCount = 1;
    char id[kAnimIdSize] = {};
    char group[kAnimGroupSize] = {};
};

// The animation catalogue "data/animations.xml": entries sorted by key, frames loaded on first
// use or with their group and freed when the reference count drops to 0.
//
// The table is built by Load on the main thread and not changed afterwards; lookups, reference
// counts and frame loading may then come from the main and the level-loading threads.
class cAnimationManager : public TiXmlVisitor {
public:
    cAnimationManager();
    ~cAnimationManager() override;
    cAnimationManager(const cAnimationManager&) = delete;
    cAnimationManager& operator=(const cAnimationManager&) = delete;

    // Reads the catalogue; a missing or broken file leaves it empty. What was loaded before is
    // dropped first.
    void Load(const char* path = "data/animations.xml");
    // The same from text in memory.
    void LoadFromText(const char* text);

    // The entry's prototype with its frames loaded, or null for a name not in the catalogue.
    // The count is not changed.
    cAnimation* Get(const char* name);
    cAnimation* GetByKey(NameKey key);
    // The id of the entry of the animation's name key, or null.
    const char* GetName(const cAnimation& animation) const;
    // Binary search by unsigned key; -1 when absent. Key 0 is never an entry.
    int FindIndex(NameKey key) const;
    // The entry; out of range: a shared default entry.
    AnimationEntry& EntryAt(int index);
    int Count() const { return static_cast<int>(entries_.size()); }

    // Loads the frames when the prototype has none yet.
    void LoadFrames(AnimationEntry& entry);
    // Loads the frames of every entry of the group and takes one reference of each.
    void LoadGroup(const char* group);
    // Gives one reference of every entry of the group back.
    void UnloadGroup(const char* group);
    // One reference more / less for the entry of the key; at 0 the frames are released. AddRef is
    // false (nothing counted) when the catalogue has no entry of that key.
    bool AddRef(NameKey key);
    void Release(NameKey key);
    // Used by the visitor: appends an entry with that id and group; its index.
    int AddEntry(const char* id, const char* group);
    // The catalogue into the game log.
    void Dump();

    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;

private:
    void ParseDocument(TiXmlDocument& document);
    void Clear();
    void ReleaseFrames(AnimationEntry& entry);
    void LoadFramesLocked(AnimationEntry& entry);

    std::vector<AnimationEntry> entries_;
    // Guards reference counts and the prototypes' sprites.
    mutable std::mutex lock_;
};

// The one catalogue of the program, built on first use and destroyed at exit.
cAnimationManager& AnimationManager();
// True once the catalogue has been destroyed at exit: copies that outlive it give nothing back.
bool AnimationManagerGone();

} // namespace Core
