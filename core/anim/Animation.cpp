/*
 * Draws frames of a catalogue sprite and keeps the reference that holds those frames loaded.
 * Copying takes a reference by name from the catalogue, moving passes it on, and Release or
 * destruction gives it back. For drawing, the clock or an explicit frame number is first turned
 * into a time in milliseconds, which is what the renderer takes. The flags then settle position
 * and mirroring, and all draws but DrawF end in one of two helpers, for upright rectangles or
 * turned quads.
 */
#include "core/anim/Animation.h"

#include "core/anim/AnimationManager.h"
#include "core/util/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"

#include <cmath>
#include <cstdlib>

namespace Core {

namespace {

constexpr PackedColor kWhite = PackedColor::FromArgb(0xFFFFFFFF);
constexpr PackedColor kNoSpecular = PackedColor::FromArgb(0);

// The rectangle of an integer-positioned draw: w and h are the drawn size (negative mirrors),
// centreW and centreH the size whose half is taken off the position when the animation is centred.
void BlitRect(const cAnimation& animation, IntPoint point, int w, int h, int centreW, int centreH,
    RenderMode mode, PackedColor color, int time)
{
    const CSprite* sprite = animation.sprite;
    int x = point.x;
    int y = point.y;
    // Half sizes are whole numbers (65 gives 32), and std::abs keeps the shift up and left for a
    // negative size. The flips come afterwards; on a negative w, kFlipX makes it positive and the
    // two mirrorings cancel.
    if (animation.HasFlag(cAnimation::kCentered)) {
        x -= std::abs(centreW) / 2;
        y -= std::abs(centreH) / 2;
    }
    if (animation.HasFlag(cAnimation::kFlipX)) {
        w = -w;
    }
    if (animation.HasFlag(cAnimation::kFlipY)) {
        h = -h;
    }
    grDrawSpriteRect(mode, x, y, w, h, sprite, 0, 0, sprite->width, sprite->frameHeight, color, time);
}

void BlitScaled(const cAnimation& animation, IntPoint point, float scaleX, float scaleY, RenderMode mode,
    PackedColor color, int time)
{
    const CSprite* sprite = animation.sprite;
    int w = RoundToInt(sprite->width * scaleX);
    int h = RoundToInt(sprite->frameHeight * scaleY);
    BlitRect(animation, point, w, h, w, h, mode, color, time);
}

PackedColor FadeColor(int alpha)
{
    return PackedColor(alpha, alpha, alpha, alpha);
}

// A quad of size w x h (negative mirrors) turned by angle around the centre, with the texture
// rectangle u0..u1, v0..v1 in source pixels of the frame.
void BlitQuad(const cAnimation& animation, FloatPoint centre, float w, float h, float angle, float u0,
    float v0, float u1, float v1, RenderMode mode, PackedColor color, PackedColor specular, int time)
{
    float halfW = w * 0.5f;
    float halfH = h * 0.5f;
    // Changing the corners' signs under an unchanged texture order mirrors the image about its
    // centre. kCentered is not asked here: a quad lies around its centre anyway.
    if (animation.HasFlag(cAnimation::kFlipX)) {
        halfW = -halfW;
    }
    if (animation.HasFlag(cAnimation::kFlipY)) {
        halfH = -halfH;
    }
    float s = std::sin(angle);
    float c = std::cos(angle);
    // Corners top-left, top-right, bottom-right, bottom-left.
    const float dx[4] = {-halfW, halfW, halfW, -halfW};
    const float dy[4] = {-halfH, -halfH, halfH, halfH};
    float points[8];
    // With y pointing down a positive angle turns clockwise. For a 64 x 32 quad at a quarter turn
    // the first corner goes from (-32, -16) to (16, -32), the upper right.
    for (int i = 0; i < 4; ++i) {
        points[2 * i] = centre.x + dx[i] * c - dy[i] * s;
        points[2 * i + 1] = centre.y + dx[i] * s + dy[i] * c;
    }
    const float texture[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    const PackedColor diffuse[4] = {color, color, color, color};
    const PackedColor specularCorners[4] = {specular, specular, specular, specular};
    grDrawQuad(mode, points, animation.sprite, texture, diffuse, specularCorners, time);
}

} // namespace

cAnimation::cAnimation(const cAnimation& other)
{
    // counted_ is still false from its initialiser, so Assign finds nothing to give back.
    Assign(other);
}

cAnimation& cAnimation::operator=(const cAnimation& other)
{
    Assign(other);
    return *this;
}

cAnimation::cAnimation(cAnimation&& other) noexcept
    : name(other.name)
    , sprite(other.sprite)
    , drawFlags(other.drawFlags)
    , clock(other.clock)
    , frames(other.frames)
    , counted_(other.counted_)
{
    // One holder per reference: the source's destructor must not give back what has moved here.
    // Being noexcept lets std::vector move elements when it grows instead of copying them.
    other.counted_ = false;
}

cAnimation& cAnimation::operator=(cAnimation&& other) noexcept
{
    if (this != &other) {
        // Comes before the fields change, because Release finds the entry by name; without the
        // self test it would drop the very sprite being moved.
        Release();
        name = other.name;
        sprite = other.sprite;
        drawFlags = other.drawFlags;
        clock = other.clock;
        frames = other.frames;
        counted_ = other.counted_;
        other.counted_ = false;
    }
    return *this;
}

cAnimation::~cAnimation()
{
    Release();
}

// Whether the copy counts depends on other's name, not on other.counted_: prototypes hold no
// reference, yet copies of them get one.
void cAnimation::Assign(const cAnimation& other)
{
    if (this == &other) {
        return;
    }
    // The new reference is taken before the old one is given back, so that re-assigning from the
    // same entry never lets its count touch 0 in between.
    bool newCounted = other.name != 0 && !AnimationManagerGone() && AnimationManager().AddRef(other.name);
    NameKey oldName = name;
    bool oldCounted = counted_;
    name = other.name;
    sprite = other.sprite;
    drawFlags = other.drawFlags;
    clock = other.clock;
    frames = other.frames;
    counted_ = newCounted;
    if (oldCounted && !AnimationManagerGone()) {
        AnimationManager().Release(oldName);
    }
}

void cAnimation::Release()
{
    // Uncounted animations lose the sprite as well, hence before the test. The name and clock
    // stay.
    sprite = nullptr;
    if (!counted_) {
        return;
    }
    counted_ = false;
    // At exit an animation may outlive the catalogue; calling into it then would touch a destroyed
    // object.
    if (!AnimationManagerGone()) {
        AnimationManager().Release(name);
    }
}

int cAnimation::FrameCount() const
{
    // Bit 7 is the inset: 0x88 means 8 frames. At least 1 is returned because FrameTime divides by
    // it.
    int count = frames & kFrameCountMask;
    return count > 0 ? count : 1;
}

int cAnimation::Period() const
{
    return clock.period > 0 ? clock.period : kDefaultPeriod;
}

int cAnimation::GetDrawTime() const
{
    if (clock.IsStopped()) {
        return 0;
    }
    if (HasFlag(kReverse)) {
        // Runs backwards: 300 of 1000 gives 700. At 0 the plain difference would be 1000, a full
        // period, so 999 is taken. The time scaling below is not applied to reversed animations.
        return clock.value == 0 ? Period() - 1 : Period() - clock.value;
    }
    int time = clock.value;
    if (HasFlag(kTimeScaled) && sprite) {
        // Maps one period onto the sprite's own time: with period 1000 and animTime 400, a clock
        // at 500 gives 200.
        time = RoundToInt(
            static_cast<float>(time) * (static_cast<float>(sprite->animTime) / static_cast<float>(Period())));
    }
    return time;
}

int cAnimation::FrameAt(int ms) const
{
    int period = Period();
    int within = ms % period;
    // % keeps the sign of ms in C++, so -100 with period 1000 is brought to 900; with 8 frames
    // that is 7.2, frame 7.
    if (within < 0) {
        within += period;
    }
    return static_cast<int>(static_cast<float>(within) / static_cast<float>(period) * FrameCount());
}

int cAnimation::FrameTime(int frame) const
{
    if (frame < 0) {
        return GetDrawTime();
    }
    // One past the last frame is taken 10 ms before the end. With 8 frames in 1000 ms, 3 gives 375
    // and 8 gives 990; higher numbers are not wrapped, 9 gives 1125.
    if (frame == FrameCount()) {
        return Period() - 10;
    }
    return static_cast<int>(static_cast<float>(frame) / static_cast<float>(FrameCount()) * Period());
}

RenderMode cAnimation::DefaultMode() const
{
    return HasFlag(kAdditive) ? kModeAdditive : kModeNormal;
}

void cAnimation::Draw(IntPoint point, const cAnimation& animation)
{
    if (!animation.sprite) {
        return;
    }
    int w = animation.sprite->width;
    int h = animation.sprite->frameHeight;
    BlitRect(animation, point, w, h, w, h, animation.DefaultMode(), kWhite, animation.GetDrawTime());
}

void cAnimation::DrawF(FloatPoint point, const cAnimation& animation)
{
    const CSprite* sprite = animation.sprite;
    if (!sprite) {
        return;
    }
    float w = sprite->width;
    float h = sprite->frameHeight;
    float x = point.x;
    float y = point.y;
    // Offsets are worked out in floats, so a width of 65 shifts by 32.5 where BlitRect takes 32.
    // They precede the flips, whose negative sizes would shift the wrong way.
    if (animation.HasFlag(kCentered)) {
        x -= w * 0.5f;
        y -= h * 0.5f;
    }
    if (animation.HasFlag(kFlipX)) {
        w = -w;
    }
    if (animation.HasFlag(kFlipY)) {
        h = -h;
    }
    const PackedColor diffuse[4] = {kWhite, kWhite, kWhite, kWhite};
    const PackedColor specular[4] = {kNoSpecular, kNoSpecular, kNoSpecular, kNoSpecular};
    grDrawSpriteGradient(animation.DefaultMode(), x, y, w, h, sprite, 0, 0, sprite->width,
        sprite->frameHeight, diffuse, specular, animation.GetDrawTime());
}

void cAnimation::DrawFrame(IntPoint point, const cAnimation& animation, int frame)
{
    if (!animation.sprite) {
        return;
    }
    int w = animation.sprite->width;
    int h = animation.sprite->frameHeight;
    BlitRect(animation, point, w, h, w, h, animation.DefaultMode(), kWhite, animation.FrameTime(frame));
}

void cAnimation::DrawScaledFrame(
    IntPoint point, const cAnimation& animation, float scaleX, float scaleY, int frame)
{
    const CSprite* sprite = animation.sprite;
    if (!sprite) {
        return;
    }
    int w = RoundToInt(sprite->width * scaleX);
    int h = RoundToInt(sprite->frameHeight * scaleY);
    // The last size pair is the natural one: 100 pixels at scale 2 are drawn 200 wide but start
    // only 50 left of the point, where DrawScaledEx would start 100 left.
    BlitRect(animation, point, w, h, sprite->width, sprite->frameHeight, animation.DefaultMode(), kWhite,
        animation.FrameTime(frame));
}

void cAnimation::DrawScaledEx(IntPoint point, float scaleX, float scaleY, const cAnimation& animation,
    RenderMode mode, PackedColor color, int frame)
{
    if (!animation.sprite) {
        return;
    }
    BlitScaled(animation, point, scaleX, scaleY, mode, color, animation.FrameTime(frame));
}

void cAnimation::DrawFaded(IntPoint point, const cAnimation& animation, int alpha, float scale)
{
    DrawScaledFaded(point, animation, scale, scale, alpha);
}

void cAnimation::DrawScaledFaded(
    IntPoint point, const cAnimation& animation, float scaleX, float scaleY, int alpha)
{
    if (!animation.sprite) {
        return;
    }
    RenderMode mode = animation.HasFlag(kAdditive) ? kModeFadedAdditive : kModeFaded;
    BlitScaled(animation, point, scaleX, scaleY, mode, FadeColor(alpha), animation.GetDrawTime());
}

void cAnimation::DrawRotated(FloatPoint centre, const cAnimation& animation, float angle, RenderMode mode,
    PackedColor color, PackedColor specular)
{
    const CSprite* sprite = animation.sprite;
    if (!sprite) {
        return;
    }
    if (RenderModes::ColorOp(mode) == 1) {
        mode = animation.DefaultMode();
    }
    float w = sprite->width;
    float h = sprite->frameHeight;
    BlitQuad(
        animation, centre, w, h, angle, 0.0f, 0.0f, w, h, mode, color, specular, animation.GetDrawTime());
}

void cAnimation::DrawRotatedScaled(
    FloatPoint centre, float scaleX, float scaleY, const cAnimation& animation, float angle, int frame)
{
    const CSprite* sprite = animation.sprite;
    if (!sprite) {
        return;
    }
    float w = static_cast<float>(RoundToInt(sprite->width * scaleX));
    float h = static_cast<float>(RoundToInt(sprite->frameHeight * scaleY));
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = sprite->width;
    float v1 = sprite->frameHeight;
    // With the inset the frame's border pixels are left out of the texture while the drawn size
    // stays: a 64 wide frame reads u from 1 to 62.
    if (animation.IsInset()) {
        u0 = 1.0f;
        v0 = 1.0f;
        u1 = static_cast<float>(sprite->width - 2);
        v1 = static_cast<float>(sprite->frameHeight - 2);
    }
    BlitQuad(animation, centre, w, h, angle, u0, v0, u1, v1, animation.DefaultMode(), kWhite, kNoSpecular,
        animation.FrameTime(frame));
}

} // namespace Core
