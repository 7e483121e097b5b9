#pragma once

#include "core/anim/Animation.h"
#include "core/containers/FixedString.h"
#include "core/events/Observer.h"
#include "core/util/NameKey.h"
#include "core/util/Timer.h"
#include "engine/render/RenderMode.h"
#include "engine/util/PackedColor.h"
#include "engine/util/Point.h"
#include "map/DrawContext.h"
#include "map/ObjectFlags.h"

#include <cstdint>

class BinaryReader;
class BinaryWriter;

namespace Map {

class RecordFields;

constexpr int kAnimSlotCount = 12;

// What an order to an object meets (GetOperationStatus): the cursor and the hint follow it, and the
// focus marker draws its frame of that number.
enum OperationStatus : int {
    kOperationReady = 0, // it can be ordered now
    kOperationBusy = 1, // no worker is free, or an order is queued
    kOperationLacking = 3, // what it needs is missing: goods, or a way from the barn
    kOperationImpossible = 4, // it cannot be ordered
};

constexpr int kMaxSupports = 3;
// Names, types and subTypes keep at most 51 characters.
constexpr int kObjectNameSize = 52;

constexpr PackedColor kDefaultHighlightColor = PackedColor::FromArgb(0x321E1E10);
constexpr RenderMode kDefaultHighlightMode = RenderModes::Highlight;
constexpr uint32_t kNewObjectFlags = Selectable | DeleteOnRemove | DestroyOnRemove;

using ObjectName = FixedString<kObjectNameSize>;

// A slot index known when the program is built; one outside 0..11 does not compile.
struct AnimSlotIndex {
    consteval AnimSlotIndex(int index)
        : value(index)
    {
        if (index < 0 || index >= kAnimSlotCount) {
            throw "animation slot index out of range";
        }
    }
    int value;
};

// What GetSpriteSize reports: the frame size and the sprite's name (null without a sprite).
struct SpriteSize {
    int width = 0;
    int height = 0;
    const char* name = nullptr;
};

// Position as integer pixels: each coordinate to the nearest integer, halves to even.
int RoundCoord(float value);
IntPoint RoundPoint(FloatPoint point);

// Everything that stands on a map. Fields are public: the map, the factory, the path finder, the
// game model and every object kind read and set them directly.
class cObject : public Game::cObserver {
public:
    cObject();
    cObject(const cObject&) = delete;
    cObject& operator=(const cObject&) = delete;

    // The virtual operations, in their numbered order (OnEvent is operation 0, the destructor 31).
    void OnEvent(const Game::EventRecord& event) override;
    virtual bool LoadBin(BinaryReader& in);
    virtual bool LoadIni(const char* iniPath, const char* section);
    // A new object of the same class; the base copies the base fields into a plain object.
    virtual cObject* Clone() const;
    virtual void SetHidden(bool hidden);
    // Called once when workers can first reach the object from the barn.
    virtual void OnReachable();
    virtual void Remove();
    virtual void SetPosition(IntPoint point);
    // Height of the object's surface under the point (a bridge lifts the workers on it).
    virtual float GetHeightAt(IntPoint point) const;
    // An OperationStatus.
    virtual int GetOperationStatus();
    virtual const char16_t* GetDisplayName();
    virtual const char* GetNameKey();
    virtual int GetCursor();
    virtual void UpdateAfterLevel(int ms);
    virtual void UpdateAnimation(int ms);
    // True makes the map remove the object.
    virtual bool Update(int ms);
    virtual void Draw(const DrawContext* context);
    // After a whole map is loaded: resolves the parent tag.
    virtual void PostLoad();
    virtual void SetSoundsEnabled(bool enabled);
    // The player's order; true asks for the operation to be queued.
    virtual bool RequestOperation(bool byPlayer);
    // An order given through an icon child.
    virtual bool RequestViaChild(int childId, NameKey childSubTypeKey, bool flag);
    virtual void StartOperation();
    virtual void CancelOperation();
    virtual void SetHighlight(bool on);
    // 'p' sets support point 1, 'q' support point 2 (the point is absolute).
    virtual void SetSupportPoint(IntPoint point, char key);
    virtual void SaveBin(BinaryWriter& out);
    virtual void SaveIni(const char* iniPath);
    virtual void WriteChildScript(BinaryWriter& out);
    virtual void SetBoundSize(IntPoint halfSize);
    virtual SpriteSize GetSpriteSize();
    virtual void DrawDebug(const DrawContext* context);
    ~cObject() override;
    virtual bool LoadAnimsBin(BinaryReader& in);
    virtual bool LoadAnimsIni(const char* iniPath, const char* section);
    virtual void SaveAnimsBin(BinaryWriter& out);
    virtual void SaveAnimsIni(const char* iniPath, const char* section);
    // True when the object takes the focus; the result becomes Focused.
    virtual bool OnFocusEnter(IntPoint point);
    virtual void OnFocusLeave(IntPoint point);
    virtual void OnFocusStay(IntPoint point);
    // The stored fields, the base's first and each kind's own after them in record order: LoadBin,
    // LoadIni, SaveBin and SaveIni run this one list (a kind overrides it instead of the four).
    virtual void DescribeFields(RecordFields& fields);

    // Slot i for 0..11; another index is refused with nullptr (each stray index logged once).
    // Every index that comes from data or arithmetic goes through these.
    Core::cAnimation* FindAnimSlot(int index);
    const Core::cAnimation* FindAnimSlot(int index) const;
    // The draw offset of slot i, refused likewise.
    IntPoint* FindAnimDelta(int index);
    // A constant slot index: the checks run at compile time, so no stray index reaches these.
    Core::cAnimation& GetAnimSlot(AnimSlotIndex index) { return anims[index.value]; }
    const Core::cAnimation& GetAnimSlot(AnimSlotIndex index) const { return anims[index.value]; }
    IntPoint& GetAnimDelta(AnimSlotIndex index) { return animDelta[index.value]; }
    // The slot currentAnimation names; nullptr (logged once) when that index is out of range.
    Core::cAnimation* CurrentSlot() { return FindAnimSlot(currentAnimation); }
    void SetCurrentAnimation(int index);

    void SetName(const char* text);
    // The first object of the level's map with this object as parent and that subType.
    cObject* FindChild(const char* subTypeName) const;
    void ClearObstacle();
    void RevealFogArea(int growTime, int delay);
    void CopyFogArea(const cObject& other);
    bool ContainsPoint(IntPoint point, bool skipHidden) const;

    // Support offsets 0..2; another index reads (0, 0) and writes nowhere.
    IntPoint GetSupport(int index) const;
    void SetSupport(int index, IntPoint offset);
    // The support point in map pixels: the rounded position plus the offset.
    IntPoint GetSupportPosition(int index) const;
    // Clamped to 1..3: the support loops run over a 3-element array.
    void SetSupportsAmount(int amount);

    // The bound rectangle's outline around a point standing for the position.
    void DrawBounds(IntPoint at, PackedColor color) const;

    FloatPoint Position() const { return FloatPoint{x, y}; }
    IntPoint RoundedPosition() const { return IntPoint{RoundCoord(x), RoundCoord(y)}; }
    bool HasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
    bool IsFocusedOrHighlighted() const { return HasFlag(Focused | Highlighted); }
    void SetType(const char* text);
    void SetSubType(const char* text);

    float x = 0.0f;
    float y = 0.0f;
    int32_t boundX = 0;
    int32_t boundY = 0;
    int32_t boundXS = 0;
    int32_t boundYS = 0;
    int32_t supportsAmount = 1;
    IntPoint supports[kMaxSupports];
    int32_t obstacleX = 0;
    int32_t obstacleY = 0;
    int32_t obstacleXS = 0;
    int32_t obstacleYS = 0;
    int32_t fogAreaDeltaX = 0;
    int32_t fogAreaDeltaY = 0;
    uint16_t fogAreaRadius = 0;
    uint16_t fogAreaRadius2 = 0;
    int32_t layer = 0;
    PackedColor highlightColor = kDefaultHighlightColor;
    RenderMode highlightMode = kDefaultHighlightMode;
    // bit0 bound rectangle, bit1 support points, bit2 id label, bit4 fog area
    int32_t debugBits = 0;
    uint32_t flags = kNewObjectFlags;
    Core::cAnimation anims[kAnimSlotCount];
    IntPoint animDelta[kAnimSlotCount];
    int32_t currentAnimation = 0;
    Pulse highlightPulse;
    int32_t id = -1;
    int32_t parentId = -1;
    NameKey tag = 0;
    NameKey parentTag = 0;
    NameKey typeKey = 0;
    NameKey subTypeKey = 0;
    ObjectName name;
    ObjectName type;
    ObjectName subType;

protected:
    // A flag bit stored as a byte of its own (bit 0 read).
    void FlagBit(RecordFields& fields, const char* key, uint32_t flag);
    // Holds the geometry a record or section gave to what the map's arithmetic can afford.
    void BoundBaseFields();
    // The copy of Clone, for the kinds' own Clone: the base fields of this object into copy.
    void CopyBaseTo(cObject& copy) const;
};

// Focus bookkeeping for the object under the mouse.
void UpdateFocus(IntPoint point, cObject* object);

} // namespace Map
