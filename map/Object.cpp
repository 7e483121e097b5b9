/*
 * Implements the base of the map's objects: stored fields, position, support points, animation
 * slots, highlight and fog area, with neutral defaults for behaviour it does not have itself.
 * DescribeFields is the one list of stored fields, and the binary and ini load and save methods
 * all run through it; loading ends by holding the values to their bounds. Once the objects are on
 * the map, PostLoad links a child to its parent, and Update reports when Remove has marked the
 * object. Names and types are kept together with keys made from them, and their setters change
 * both.
 */
#include "map/Object.h"

#include "core/anim/AnimationManager.h"
#include "core/debug/OutOfRange.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/ini/IniKeys.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Geometry.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/util/FileValue.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace Map {

namespace {

// Records may name an empty animation slot with the word "null"; this is its key in the binary
// form.
constexpr NameKey kNullKey = NameKeyOf("null");
constexpr PackedColor kWhite = PackedColor::FromArgb(0xFFFFFFFF);
constexpr PackedColor kRed = PackedColor::FromArgb(0xFFFF0000);
constexpr PackedColor kBlack = PackedColor::FromArgb(0xFF000000);
// The flags a copy takes over; Removed, Focused and Highlighted start clear.
constexpr uint32_t kClonedFlags
    = Hidden | Obstacle | FogArea | Operable | Selectable | DeleteOnRemove | DestroyOnRemove;

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

void StopPulse(Pulse& pulse)
{
    pulse.run.Stop();
    pulse.pause.Stop();
}

// The draw order only compares layers; the demo's reach 1000.
constexpr int kMaxLayer = 1 << 20;

// The first support's keys carry no number: index 0 gives "supportX", index 1 "support1X" and
// index 2 "support2X". The index is not checked, so callers stay below kMaxSupports.
const char* SupportKey(int index, char axis)
{
    static const char* const keys[kMaxSupports][2]
        = {{"supportX", "supportY"}, {"support1X", "support1Y"}, {"support2X", "support2Y"}};
    return keys[index][axis == 'y' ? 1 : 0];
}

} // namespace

int RoundCoord(float value)
{
    // Coordinates come from files: one far beyond any map (or NaN) is held within 2^24 px, where
    // the sums of a few offsets still fit an int and every float is a whole number.
    constexpr float kFar = 16777216.0f;
    // The test is written as a negated range because NaN fails both comparisons and so enters the
    // branch too. A value of 1e9 becomes 16777216, -1e9 becomes -16777216 and NaN becomes 0.
    if (!(value > -kFar && value < kFar)) {
        return std::isnan(value) ? 0 : static_cast<int>(std::copysign(kFar, value));
    }
    return RoundToInt(value);
}

IntPoint RoundPoint(FloatPoint point)
{
    return IntPoint{RoundCoord(point.x), RoundCoord(point.y)};
}

cObject::cObject()
{
    // No highlight is running on a new object, so both timers of its pulse start stopped.
    StopPulse(highlightPulse);
}

cObject::~cObject()
{
    // Whoever destroys an observer takes it off the bus; the map does so already, this covers
    // objects destroyed elsewhere (templates, rejected spawns).
    if (Game::EventManager) {
        Game::EventManager->UnsubscribeEverywhere(this);
    }
}

void cObject::OnEvent(const Game::EventRecord& event)
{
    Game::cObserver::OnEvent(event);
}

// Holds the amount between 1 and kMaxSupports, so an object has at least one support point. A 0
// becomes 1 without a log line; other corrected values are logged.
void cObject::SetSupportsAmount(int amount)
{
    int clamped = amount < 1 ? 1 : (amount > kMaxSupports ? kMaxSupports : amount);
    if (amount != clamped && amount != 0) {
        dbgPrintf("[cObject] %s: supportsAmount %d clamped to %d\n", name.c_str(), amount, clamped);
    }
    supportsAmount = clamped;
}

bool cObject::LoadBin(BinaryReader& in)
{
    RecordFields fields = RecordFields::ReadBin(in);
    DescribeFields(fields);
    return fields.Ok();
}

bool cObject::LoadIni(const char* iniPath, const char* section)
{
    if (IsEmpty(iniPath) || IsEmpty(section)) {
        return false;
    }
    RecordFields fields = RecordFields::ReadIni(iniPath, section);
    DescribeFields(fields);
    return fields.Ok();
}

// One list serves reading and writing in both forms. In the binary form the order of the calls is
// the order of the bytes, so moving, adding or dropping a field changes the record format. The
// functions passed to Custom come in a fixed order: read binary, read ini, write binary, write
// ini.
void cObject::DescribeFields(RecordFields& fields)
{
    // The record's name is taken once the base fields are read; the ini form's name is its section.
    char recordName[128] = {};
    // Reading takes only the name here, while writing puts type and subType in front of it; those
    // two must already have been taken from the stream when LoadBin starts.
    fields.Custom([&](BinaryReader& in) { in.ReadString(recordName, sizeof recordName); },
        [](const char*, const char*) {},
        [&](BinaryWriter& out) {
            out.WriteString(type.c_str());
            out.WriteString(subType.c_str());
            out.WriteString(name.c_str());
        },
        [&](const char* iniPath, const char* section) {
            iniSetString(iniPath, section, "type", type.c_str());
            iniSetString(iniPath, section, "subType", subType.c_str());
        });
    fields.Custom(
        [&](BinaryReader& in) {
            IntPoint position;
            position.x = in.ReadInt32();
            position.y = in.ReadInt32();
            SetPosition(position);
        },
        [&](const char* iniPath, const char* section) {
            x = static_cast<float>(iniGetInt(iniPath, section, "x", 0));
            y = static_cast<float>(iniGetInt(iniPath, section, "y", 0));
        },
        [&](BinaryWriter& out) {
            // Positions are stored as whole pixels, so a fraction gained while moving is lost on
            // saving.
            out.WriteInt32(RoundCoord(x));
            out.WriteInt32(RoundCoord(y));
        },
        [&](const char* iniPath, const char* section) {
            iniSetInt(iniPath, section, "x", RoundCoord(x));
            iniSetInt(iniPath, section, "y", RoundCoord(y));
        });
    fields.Int32("layer", layer);
    fields.Int32("boundX", boundX);
    fields.Int32("boundY", boundY);
    fields.Int32("boundXS", boundXS);
    fields.Int32("boundYS", boundYS);
    // The amount goes through a local so that a loaded value reaches the member only by way of the
    // clamp.
    int amount = supportsAmount;
    fields.Int8("supportsAmount", amount);
    if (fields.Loading()) {
        SetSupportsAmount(amount);
    }
    // All the support points are stored whatever supportsAmount says, which keeps the record's
    // length independent of it.
    for (int i = 0; i < kMaxSupports; ++i) {
        fields.Int32(SupportKey(i, 'x'), supports[i].x);
        fields.Int32(SupportKey(i, 'y'), supports[i].y);
    }
    FlagBit(fields, "isObstacle", Obstacle);
    fields.Int32("obstacleX", obstacleX);
    fields.Int32("obstacleY", obstacleY);
    fields.Int32("obstacleXS", obstacleXS);
    fields.Int32("obstacleYS", obstacleYS);
    FlagBit(fields, "isFogArea", FogArea);
    fields.Int32("fogAreaDeltaX", fogAreaDeltaX);
    fields.Int32("fogAreaDeltaY", fogAreaDeltaY);
    fields.Int32("fogAreaRadius", fogAreaRadius);
    fields.Int32("fogAreaRadius2", fogAreaRadius2);
    // A second radius of 0 stands for a circle: a first radius of 120 with a second of 0 gives 120
    // for both.
    if (fields.Loading() && fogAreaRadius2 == 0) {
        fogAreaRadius2 = fogAreaRadius;
    }
    fields.UInt32("parentTag", parentTag);
    // The ini form may name the parent in words. The name is turned into the same kind of key that
    // SetName makes, and only when no number is given.
    if (fields.ReadingIni() && parentTag == 0) {
        parentTag = NameKeyOf(iniGetString(fields.IniPath(), fields.Section(), "parentTagStr", ""));
    }
    // The name has to be set before the animations, because LoadAnimsIni refuses an object without
    // one and the record would fail.
    if (fields.Loading()) {
        SetName(fields.Binary() ? recordName : fields.Section());
    }
    fields.Custom(
        [&](BinaryReader& in) {
            if (!LoadAnimsBin(in)) {
                fields.Fail();
            }
        },
        [&](const char* iniPath, const char* section) {
            if (!LoadAnimsIni(iniPath, section)) {
                fields.Fail();
            }
        },
        [&](BinaryWriter& out) { SaveAnimsBin(out); },
        [&](const char* iniPath, const char* section) { SaveAnimsIni(iniPath, section); });
    // Bounding comes last because it also covers the animation offsets, which have only just been
    // read.
    if (fields.Loading()) {
        BoundBaseFields();
    }
}

// Holds the loaded coordinates, offsets and sizes to fixed ranges, so that later sums of them stay
// far from overflow. The key names are passed along so that each check knows which field it is
// working on.
void cObject::BoundBaseFields()
{
    auto offset = [this](const char* field, int& value) { BoundOffset(*this, field, value); };
    auto size = [this](const char* field, int& value) { BoundSize(*this, field, value); };
    x = BoundedField(*this, "x", x, static_cast<float>(-kMaxMapOffset), static_cast<float>(kMaxMapOffset));
    y = BoundedField(*this, "y", y, static_cast<float>(-kMaxMapOffset), static_cast<float>(kMaxMapOffset));
    layer = BoundedField(*this, "layer", layer, -kMaxLayer, kMaxLayer);
    offset("boundX", boundX);
    offset("boundY", boundY);
    size("boundXS", boundXS);
    size("boundYS", boundYS);
    for (int i = 0; i < kMaxSupports; ++i) {
        offset(SupportKey(i, 'x'), supports[i].x);
        offset(SupportKey(i, 'y'), supports[i].y);
    }
    offset("obstacleX", obstacleX);
    offset("obstacleY", obstacleY);
    size("obstacleXS", obstacleXS);
    size("obstacleYS", obstacleYS);
    offset("fogAreaDeltaX", fogAreaDeltaX);
    offset("fogAreaDeltaY", fogAreaDeltaY);
    for (IntPoint& delta : animDelta) {
        offset("animDelta", delta.x);
        offset("animDelta", delta.y);
    }
}

// Stores one flag as a byte. Only the lowest bit counts on loading, so 3 sets the flag and 2
// clears it.
void cObject::FlagBit(RecordFields& fields, const char* key, uint32_t flag)
{
    int stored = HasFlag(flag) ? 1 : 0;
    fields.UInt8(key, stored);
    if (fields.Loading()) {
        SetFlag(flag, stored & 1);
    }
}

// Copies what the object looks like and how it is placed, but not its identity: name, tag, ids and
// parent are reset, so the copy cannot be found as its source or as a child of the same parent.
void cObject::CopyBaseTo(cObject& copy) const
{
    copy.x = x;
    copy.y = y;
    copy.boundX = boundX;
    copy.boundY = boundY;
    copy.boundXS = boundXS;
    copy.boundYS = boundYS;
    copy.supportsAmount = supportsAmount;
    for (int i = 0; i < kMaxSupports; ++i) {
        copy.supports[i] = supports[i];
    }
    copy.obstacleX = obstacleX;
    copy.obstacleY = obstacleY;
    copy.obstacleXS = obstacleXS;
    copy.obstacleYS = obstacleYS;
    copy.fogAreaDeltaX = fogAreaDeltaX;
    copy.fogAreaDeltaY = fogAreaDeltaY;
    copy.fogAreaRadius = fogAreaRadius;
    copy.fogAreaRadius2 = fogAreaRadius2;
    copy.layer = layer;
    copy.highlightColor = highlightColor;
    copy.highlightMode = highlightMode;
    copy.debugBits = debugBits;
    // Flags outside kClonedFlags stay as the copy had them; those inside are taken from the
    // source, whether set or clear.
    copy.flags = (copy.flags & ~kClonedFlags) | (flags & kClonedFlags);
    copy.flags &= ~(Removed | Focused | Highlighted);
    for (int i = 0; i < kAnimSlotCount; ++i) {
        copy.anims[i].Assign(anims[i]);
        copy.animDelta[i] = animDelta[i];
    }
    copy.type = type;
    copy.subType = subType;
    copy.typeKey = typeKey;
    copy.subTypeKey = subTypeKey;
    copy.name.Clear();
    copy.tag = 0;
    copy.parentTag = 0;
    copy.id = -1;
    copy.parentId = -1;
    StopPulse(copy.highlightPulse);
    // The copy starts with slot 0 from its beginning, whichever slot the source was showing.
    copy.SetCurrentAnimation(0);
}

cObject* cObject::Clone() const
{
    // The result is a plain cObject, so whatever a derived class adds is not carried over here.
    cObject* copy = new cObject();
    CopyBaseTo(*copy);
    // The copy lives on the general heap whatever the source's memory was: an arena source's
    // cleared DeleteOnRemove would make the map destroy the copy without ever freeing it.
    copy->flags |= DeleteOnRemove;
    return copy;
}

void cObject::SetHidden(bool hidden)
{
    SetFlag(Hidden, hidden);
}

void cObject::OnReachable() { }

// Only marks the object; Update reports the mark to its caller. The fog area is revealed first, at
// once and without growth, since the object will not be there to do it later.
void cObject::Remove()
{
    RevealFogArea(0, 0);
    flags |= Removed;
}

void cObject::SetPosition(IntPoint point)
{
    x = static_cast<float>(point.x);
    y = static_cast<float>(point.y);
}

float cObject::GetHeightAt(IntPoint) const
{
    return 0.0f;
}

int cObject::GetOperationStatus()
{
    return kOperationImpossible;
}

const char16_t* cObject::GetDisplayName()
{
    return nullptr;
}

const char* cObject::GetNameKey()
{
    return nullptr;
}

int cObject::GetCursor()
{
    return 0;
}

void cObject::UpdateAfterLevel(int ms)
{
    UpdateAnimation(ms);
}

// Advances the slot in use and the highlight. An index outside the slots is skipped, because
// SetCurrentAnimation keeps such a value.
void cObject::UpdateAnimation(int ms)
{
    if (currentAnimation >= 0 && currentAnimation < kAnimSlotCount) {
        Core::cAnimation& slot = anims[currentAnimation];
        // A looping slot is rewound when its clock reports the end; a slot without kLoop is left
        // as the clock leaves it.
        if (slot.clock.Update(ms) && slot.HasFlag(Core::cAnimation::kLoop)) {
            slot.SetTime(0);
        }
    }
    if (HasFlag(Highlighted)) {
        float v = highlightPulse.GetValue();
        // The pulse value scales the first three components and leaves the last at 50: a value of
        // 0.5 gives 50, 50 and 25.
        highlightColor = PackedColor(
            static_cast<int>(0x64 * v), static_cast<int>(0x64 * v), static_cast<int>(0x32 * v), 0x32);
        // When the pulse is over the object drops the highlight by itself, and the default colour
        // is put back for the focus drawing.
        if (highlightPulse.Update(ms)) {
            flags &= ~Highlighted;
            highlightColor = kDefaultHighlightColor;
        }
    }
}

bool cObject::Update(int)
{
    return HasFlag(Removed);
}

void cObject::Draw(const DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    const Core::cAnimation* current = CurrentSlot();
    if (!current) {
        return;
    }
    const Core::cAnimation& slot = *current;
    // The index is within range here, because CurrentSlot has already refused a stray one.
    IntPoint delta = animDelta[currentAnimation];
    // The context offset counts twice here: the shake and the ring wave move these objects
    // double (the worker's own draw adds it once). The slot's offset comes from the record as any
    // int32.
    IntPoint point{SaturatedAdd(RoundCoord(x) + 2 * context->offsetX, delta.x),
        SaturatedAdd(RoundCoord(y) + 2 * context->offsetY, delta.y)};
    Core::cAnimation::DrawScaledFaded(point, slot, context->scaleX, context->scaleY, context->alpha);
    // The tint is a second pass over the normal picture; it is left out while the object is partly
    // faded and for additive slots.
    if (context->alpha == 255 && IsFocusedOrHighlighted() && !slot.HasFlag(Core::cAnimation::kAdditive)) {
        Core::cAnimation::DrawScaledEx(
            point, context->scaleX, context->scaleY, slot, highlightMode, highlightColor, -1);
    }
}

// Turns the parent's stored tag into its id, which is given out only at run time. This needs the
// other objects on MainMap already, so it runs after loading. An object whose parent tag equals
// its own tag gets no parent, and an unknown tag leaves parentId unchanged.
void cObject::PostLoad()
{
    if (parentTag == 0 || parentTag == tag || !MainMap) {
        return;
    }
    if (cObject* parent = MainMap->FindObjectByTag(parentTag)) {
        parentId = parent->id;
    }
}

void cObject::SetSoundsEnabled(bool) { }

bool cObject::RequestOperation(bool)
{
    return false;
}

bool cObject::RequestViaChild(int, NameKey, bool)
{
    return false;
}

void cObject::StartOperation() { }

void cObject::CancelOperation() { }

// Switching on restarts the pulse from its beginning; switching off only clears the flag, and
// UpdateAnimation then stops advancing the pulse.
void cObject::SetHighlight(bool on)
{
    SetFlag(Highlighted, on);
    if (!on) {
        return;
    }
    Pulse& pulse = highlightPulse;
    pulse.run.period = 1000;
    RestartTimer(pulse.run);
    // The curve runs over the 1000 ms period from 0 up to 1 at the middle and back to 0, so the
    // tint fades in and out.
    pulse.curve.time[0] = 0.0f;
    pulse.curve.time[1] = 0.5f;
    pulse.curve.time[2] = 1.0f;
    pulse.curve.value[0] = 0.0f;
    pulse.curve.value[1] = 1.0f;
    pulse.curve.value[2] = 0.0f;
    pulse.loop = 0;
    pulse.pause.period = 0;
    pulse.count = 0;
    pulse.maxCount = 3;
}

// Takes a point in map coordinates and keeps it relative to the object. Key p sets support 1 and q
// support 2; support 0 cannot be set this way, and other keys do nothing.
void cObject::SetSupportPoint(IntPoint point, char key)
{
    int index = key == 'p' ? 1 : (key == 'q' ? 2 : -1);
    if (index < 0) {
        return;
    }
    IntPoint origin = RoundedPosition();
    // An object at (100, 200) given the point (130, 190) stores (30, -10).
    supports[index] = IntPoint{point.x - origin.x, point.y - origin.y};
    // The amount only grows: setting support 2 on an object with one support raises it to 3, which
    // also brings support 1 into use.
    if (supportsAmount < index + 1) {
        supportsAmount = index + 1;
    }
}

void cObject::SaveBin(BinaryWriter& out)
{
    RecordFields fields = RecordFields::WriteBin(out);
    DescribeFields(fields);
}

// The name serves as the ini section, so an object without one is not saved.
void cObject::SaveIni(const char* iniPath)
{
    if (name.Empty() || IsEmpty(iniPath)) {
        return;
    }
    RecordFields fields = RecordFields::WriteIni(iniPath, name.c_str());
    DescribeFields(fields);
}

// An object without a child script still writes an empty string, so that the field has its place
// in the stream.
void cObject::WriteChildScript(BinaryWriter& out)
{
    out.WriteString("");
}

// The sizes are half extents: 20 in x makes a box 40 wide, centred on the bound offset.
void cObject::SetBoundSize(IntPoint halfSize)
{
    boundXS = halfSize.x;
    boundYS = halfSize.y;
}

SpriteSize cObject::GetSpriteSize()
{
    // Slot 0 decides the size and slot 1 stands in when it has no sprite; with neither the default
    // SpriteSize is returned.
    const CSprite* sprite = anims[0].sprite ? anims[0].sprite : anims[1].sprite;
    SpriteSize size;
    if (sprite) {
        size.width = sprite->width;
        size.height = sprite->frameHeight;
        size.name = sprite->name;
    }
    return size;
}

void cObject::DrawBounds(IntPoint at, PackedColor color) const
{
    int cx = at.x + boundX;
    int cy = at.y + boundY;
    grDrawRect(cx - boundXS, cy - boundYS, cx + boundXS, cy + boundYS, color);
}

// Draws the overlays picked by the bits of debugBits: 1 the bounds, 2 the supports, 4 the id and
// 16 the fog area. The last three can also be switched on for all objects by test flags.
void cObject::DrawDebug(const DrawContext* context)
{
    if (!context) {
        return;
    }
    IntPoint at{RoundCoord(x) + context->offsetX, RoundCoord(y) + context->offsetY};
    if (debugBits & 1) {
        PackedColor color = kWhite;
        if (HasFlag(Focused)) {
            color.alpha = 100;
        }
        DrawBounds(at, color);
    }
    if ((debugBits & 2) || TestFlags[Game_Map_Show_Object_Support_Point]) {
        for (int i = 0; i < supportsAmount && i < kMaxSupports; ++i) {
            int sx = at.x + supports[i].x;
            int sy = at.y + supports[i].y;
            grDrawRect(sx - 4, sy - 4, sx + 4, sy + 4, kRed);
        }
    }
    if ((debugBits & 4) || TestFlags[Game_Map_Show_Object_Id]) {
        grFillRect(at.x, at.y, at.x + 30, at.y + 20, kWhite);
        char label[16];
        std::snprintf(label, sizeof label, "%d", id);
        grDrawDebugText(at.x + 5, at.y + 2, label, kBlack);
    }
    if (((debugBits & 16) || TestFlags[Game_Map_Show_Object_Fog_Area]) && HasFlag(FogArea)) {
        int cx = at.x + fogAreaDeltaX;
        int cy = at.y + fogAreaDeltaY;
        for (int i = 0; i < 200; ++i) {
            // A hundred steps make almost one full turn, so the 200 dots go round the ellipse
            // twice. At i = 25 the angle is 1.57, which puts the dot about one fogAreaRadius2
            // below the centre.
            float angle = static_cast<float>(i) * 2.0f * 3.14f / 100.0f;
            int dx = cx + static_cast<int>(std::cos(angle) * static_cast<float>(fogAreaRadius));
            int dy = cy + static_cast<int>(std::sin(angle) * static_cast<float>(fogAreaRadius2));
            grFillRect(dx - 2, dy - 2, dx + 2, dy + 2, kRed);
        }
    }
}

bool cObject::LoadAnimsBin(BinaryReader& in)
{
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    for (int i = 0; i < kAnimSlotCount; ++i) {
        NameKey key = in.ReadUInt32();
        // The offset is read before the key is judged; skipping it for an empty slot would shift
        // the rest of the record.
        animDelta[i].x = in.ReadInt32();
        animDelta[i].y = in.ReadInt32();
        if (key == 0 || key == kNullKey) {
            continue;
        }
        // A key the catalogue does not know leaves the slot as it was, and loading goes on without
        // failing the record.
        if (const Core::cAnimation* prototype = catalogue.GetByKey(key)) {
            anims[i].Assign(*prototype);
        }
    }
    SetCurrentAnimation(in.ReadInt8());
    return true;
}

bool cObject::LoadAnimsIni(const char* iniPath, const char* section)
{
    if (IsEmpty(iniPath) || IsEmpty(section) || name.Empty()) {
        return false;
    }
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    for (int i = 0; i < kAnimSlotCount; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "anim%d", i);
        ObjectName animName(iniGetString(iniPath, section, key, ""));
        // The word "null" is matched in any letter case and, like a missing key, leaves the slot
        // untouched.
        if (!animName.Empty() && strcasecmp(animName.c_str(), "null") != 0) {
            if (const Core::cAnimation* prototype = catalogue.Get(animName.c_str())) {
                anims[i].Assign(*prototype);
            }
        }
        // Slot 3, for example, takes its animation from "anim3" and its offset from the x and y
        // parts of "animDelta3".
        std::snprintf(key, sizeof key, "animDelta%d", i);
        animDelta[i].x = IniReadIntKeyed(key, iniPath, section, "x");
        animDelta[i].y = IniReadIntKeyed(key, iniPath, section, "y");
    }
    SetCurrentAnimation(iniGetInt(iniPath, section, "currentAnimation", 0));
    return true;
}

void cObject::SaveAnimsBin(BinaryWriter& out)
{
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    // Empty slots are written too, because LoadAnimsBin reads a fixed number of entries.
    for (int i = 0; i < kAnimSlotCount; ++i) {
        const char* animName = anims[i].name ? catalogue.GetName(anims[i]) : nullptr;
        out.WriteUInt32(NameKeyOf(animName));
        out.WriteInt32(animDelta[i].x);
        out.WriteInt32(animDelta[i].y);
    }
    // This byte is what LoadAnimsBin reads as the current animation, so a saved object comes back
    // showing slot 0.
    out.WriteUInt8(0);
}

void cObject::SaveAnimsIni(const char* iniPath, const char* section)
{
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    for (int i = 0; i < kAnimSlotCount; ++i) {
        const char* animName = anims[i].name ? catalogue.GetName(anims[i]) : nullptr;
        // A slot without a catalogue name writes neither its animation nor its offset.
        if (!animName) {
            continue;
        }
        char key[24];
        std::snprintf(key, sizeof key, "anim%d", i);
        iniSetString(iniPath, section, key, animName);
        std::snprintf(key, sizeof key, "animDelta%d", i);
        IniWriteIntKeyed(key, iniPath, section, "x", animDelta[i].x);
        IniWriteIntKeyed(key, iniPath, section, "y", animDelta[i].y);
    }
}

bool cObject::OnFocusEnter(IntPoint)
{
    // The base object accepts the focus; UpdateFocus stores this answer as the Focused flag.
    return true;
}

void cObject::OnFocusLeave(IntPoint) { }

void cObject::OnFocusStay(IntPoint) { }

// Gives a slot for changing, or null with a log line when the index is out of range, so callers
// have to test the result.
Core::cAnimation* cObject::FindAnimSlot(int index)
{
    if (index >= 0 && index < kAnimSlotCount) {
        return &anims[index];
    }
    LogOutOfRange("cObject::FindAnimSlot", index);
    return nullptr;
}

const Core::cAnimation* cObject::FindAnimSlot(int index) const
{
    // Casting the const away is harmless here: the other overload changes nothing in the object,
    // and the result is const again.
    return const_cast<cObject*>(this)->FindAnimSlot(index);
}

IntPoint* cObject::FindAnimDelta(int index)
{
    if (index >= 0 && index < kAnimSlotCount) {
        return &animDelta[index];
    }
    LogOutOfRange("cObject::FindAnimDelta", index);
    return nullptr;
}

// Choosing a slot also rewinds it, even when it is the one already in use.
void cObject::SetCurrentAnimation(int index)
{
    currentAnimation = index;
    // A stray index is kept as set: CurrentSlot refuses it to each reader.
    if (index >= 0 && index < kAnimSlotCount) {
        anims[index].SetTime(0);
    }
}

void cObject::SetName(const char* text)
{
    name.Set(text);
    // The key is made from the stored text and not from the argument, so it always fits what name
    // really holds. FindObjectByTag relies on it.
    tag = NameKeyOf(name.c_str());
}

void cObject::SetType(const char* text)
{
    type.Set(text);
    typeKey = NameKeyOf(type.c_str());
}

void cObject::SetSubType(const char* text)
{
    subType.Set(text);
    subTypeKey = NameKeyOf(subType.c_str());
}

cObject* cObject::FindChild(const char* subTypeName) const
{
    if (IsEmpty(subTypeName) || !MainMap) {
        return nullptr;
    }
    NameKey key = NameKeyOf(subTypeName);
    // Returns the first match in the map's order when several children share the subtype. Children
    // loaded from records are found only after PostLoad has filled in their parentId.
    for (cObject* object : MainMap->Objects()) {
        if (object && object->parentId == id && object->subTypeKey == key) {
            return object;
        }
    }
    return nullptr;
}

void cObject::ClearObstacle()
{
    // The object's flag and the map's marking change together; clearing only one would leave them
    // saying different things.
    flags &= ~Obstacle;
    if (MainMap) {
        MainMap->MarkObstacle(id, false);
    }
}

// Asks for the fog around the object to be lifted by posting an event, not by calling the fog. It
// works once per fog area, since the flag is cleared at the end, even when there is no event
// manager.
void cObject::RevealFogArea(int growTime, int delay)
{
    if (!HasFlag(FogArea)) {
        return;
    }
    if (Game::EventManager) {
        Game::EventRecord event(Game::EV_FOG_REVEAL);
        event.objectId = id;
        // The centre is the rounded position plus the area's offset: x at 300.6 with an offset of
        // -20 gives 281.
        event.x = RoundCoord(x) + fogAreaDeltaX;
        event.y = RoundCoord(y) + fogAreaDeltaY;
        event.valueA = fogAreaRadius;
        event.valueB = fogAreaRadius2;
        event.valueC = growTime;
        event.valueD = delay;
        Game::EventManager->Post(event);
    }
    flags &= ~FogArea;
}

void cObject::CopyFogArea(const cObject& other)
{
    SetFlag(FogArea, other.HasFlag(FogArea));
    fogAreaDeltaX = other.fogAreaDeltaX;
    fogAreaDeltaY = other.fogAreaDeltaY;
    fogAreaRadius = other.fogAreaRadius;
    fogAreaRadius2 = other.fogAreaRadius2;
}

bool cObject::ContainsPoint(IntPoint point, bool skipHidden) const
{
    if (skipHidden && HasFlag(Hidden)) {
        return false;
    }
    // The offset is added before rounding, so that RoundCoord also limits the sum.
    int cx = RoundCoord(x + static_cast<float>(boundX));
    int cy = RoundCoord(y + static_cast<float>(boundY));
    // The edges do not count: a centre of 100 with a half width of 20 takes 81 to 119 but neither
    // 80 nor 120. A half size of 0 contains no point.
    return cx - boundXS < point.x && point.x < cx + boundXS && cy - boundYS < point.y
        && point.y < cy + boundYS;
}

IntPoint cObject::GetSupport(int index) const
{
    if (index < 0 || index >= kMaxSupports) {
        // A bad index gives a zero offset, which makes GetSupportPosition fall back to the
        // object's own position.
        return IntPoint{};
    }
    return supports[index];
}

// Sets only the offset and leaves supportsAmount alone, unlike SetSupportPoint; a bad index is
// ignored.
void cObject::SetSupport(int index, IntPoint offset)
{
    if (index >= 0 && index < kMaxSupports) {
        supports[index] = offset;
    }
}

IntPoint cObject::GetSupportPosition(int index) const
{
    IntPoint offset = GetSupport(index);
    IntPoint origin = RoundedPosition();
    return IntPoint{origin.x + offset.x, origin.y + offset.y};
}

// Tells an object under the point that it is entered or stayed on. An object that declines in
// OnFocusEnter keeps the flag clear and is asked again on the next call. Leaving is not handled
// here, so the caller has to clear the flag.
void UpdateFocus(IntPoint point, cObject* object)
{
    if (!object) {
        return;
    }
    if (object->HasFlag(Focused)) {
        object->OnFocusStay(point);
    } else {
        object->SetFlag(Focused, object->OnFocusEnter(point));
    }
}

} // namespace Map
