#pragma once

#include "core/util/NameKey.h"
#include "core/util/Timer.h"
#include "engine/render/RenderMode.h"
#include "engine/util/PackedColor.h"
#include "engine/util/Point.h"

#include <cstdint>

class CSprite;

namespace Core {

// A playing animation: a small value copied from a catalogue entry's prototype, with its own
// clock. Copies share the entry's frames (the sprite pointer is not counted) and hold one
// reference of the entry, which keeps the frames loaded.
//
// A copy holds its reference until Release, its next Assign or its destruction, whichever comes
// first; a second Release does nothing. The catalogue's prototypes hold none.
class cAnimation {
public:
    // Bits of drawFlags.
    enum DrawFlags : uint8_t {
        kAdditive = 1 << 0, // "isAdd"
        kLoop = 1 << 1, // "isLoop"
        kFlipX = 1 << 2, // "isFlipX"
        kFlipY = 1 << 3, // "isFlipY"
        kCentered = 1 << 4, // drawn centred on the position
        kReverse = 1 << 5, // "isReverse"
        kTimeScaled = 1 << 6, // the clock is scaled to the sprite's own animation time
    };
    // The frames byte: the count in the low 7 bits, and the 1-pixel texture inset of the
    // rotated-scaled draw in bit 7.
    static constexpr uint8_t kFrameCountMask = 0x7F;
    static constexpr uint8_t kInset = 0x80;
    // The cycle length taken whenever a period is 0 or less.
    static constexpr int kDefaultPeriod = 1000;
    // The render modes of the plain and the faded draws.
    static constexpr RenderMode kModeAdditive = 0x1F010201;
    static constexpr RenderMode kModeNormal = 0x1E010202;
    static constexpr RenderMode kModeFadedAdditive = 0x1F010401;
    static constexpr RenderMode kModeFaded = 0x1E010204;

    NameKey name = 0; // the catalogue key, 0 none
    CSprite* sprite = nullptr; // the entry's frames, a vertical strip
    uint8_t drawFlags = kLoop | kCentered;
    Timer clock{0, kDefaultPeriod, Timer::kStopped};
    uint8_t frames = 1;

    cAnimation() = default;
    // Copies count like Assign.
    cAnimation(const cAnimation& other);
    cAnimation& operator=(const cAnimation& other);
    // Moves hand the reference over without counting (the catalogue's table moves its entries).
    cAnimation(cAnimation&& other) noexcept;
    cAnimation& operator=(cAnimation&& other) noexcept;
    ~cAnimation();

    // Copies name, sprite, drawing flags, clock and frames and takes one reference of the entry
    // of that name (none when the catalogue has no such entry). The reference held before is
    // given back first. Assigning an animation to itself does nothing.
    void Assign(const cAnimation& other);
    // Forgets the sprite and gives the entry's reference back; the entry frees its frames when
    // no reference is left.
    void Release();
    // True while this copy holds a reference of its entry.
    bool HoldsReference() const { return counted_; }

    // Timer::SetTime of the clock (count-down clocks: period - ms); clears stopped.
    void SetTime(int ms) { clock.SetTime(ms); }
    // Moves the clock on by ms; a looping animation whose clock runs out starts again. True when
    // the clock ran out.
    bool AdvanceLooping(int ms)
    {
        const bool ranOut = clock.Update(ms);
        if (ranOut && HasFlag(kLoop)) {
            SetTime(0);
        }
        return ranOut;
    }

    int FrameCount() const;
    bool IsInset() const { return frames & kInset; }
    void SetInset(bool on) { frames = on ? (frames | kInset) : (frames & kFrameCountMask); }
    bool HasFlag(uint8_t flag) const { return drawFlags & flag; }
    void SetFlag(uint8_t flag, bool on) { drawFlags = on ? (drawFlags | flag) : (drawFlags & ~flag); }
    // The clock's period, or the default for a period of 0 or less.
    int Period() const;

    // The time in ms handed to the blitter.
    int GetDrawTime() const;
    // The frame index at ms.
    int FrameAt(int ms) const;
    // The blitter time of an explicit frame; -1 means the current time (GetDrawTime).
    int FrameTime(int frame) const;
    // The mode of the plain draws: additive or normal.
    RenderMode DefaultMode() const;

    // The draws. Each draws nothing without a sprite.
    static void Draw(IntPoint point, const cAnimation& animation);
    static void DrawF(FloatPoint point, const cAnimation& animation);
    static void DrawFrame(IntPoint point, const cAnimation& animation, int frame);
    static void DrawScaledFrame(
        IntPoint point, const cAnimation& animation, float scaleX, float scaleY, int frame);
    static void DrawScaledEx(IntPoint point, float scaleX, float scaleY, const cAnimation& animation,
        RenderMode mode, PackedColor color, int frame = -1);
    // Alpha 0..255 goes into all four bytes of the colour; 256 and above draws opaque white.
    static void DrawFaded(IntPoint point, const cAnimation& animation, int alpha, float scale);
    static void DrawScaledFaded(
        IntPoint point, const cAnimation& animation, float scaleX, float scaleY, int alpha);
    // A quad of natural size turned by angle (radians) around the centre; a mode whose second byte is
    // 1 means the default mode. Diffuse corners get color, specular corners specular.
    static void DrawRotated(FloatPoint centre, const cAnimation& animation, float angle, RenderMode mode,
        PackedColor color, PackedColor specular);
    static void DrawRotatedScaled(FloatPoint centre, float scaleX, float scaleY, const cAnimation& animation,
        float angle, int frame = -1);

private:
    bool counted_ = false;
};

} // namespace Core
