/*
 * Moves particle emitters along three kinds of path: a straight line, a quadratic curve and a line
 * with a fading sideways swing. FireAt sets moving_ and places the emitter at the start, Update
 * advances it by the time step, and arrival clears moving_. The return values differ: the straight
 * line gives 1 on each step it moves, the other two only on the step that reports the end.
 */
#include "effects/MovingEffect.h"

#include "core/util/Random.h"
#include "effects/EffectIni.h"

#include <cmath>

namespace FxManager {

namespace {

float Distance(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

} // namespace

// Copies the path and its progress, so a copy of a moving effect is moving too. A field added to
// the class must be added here, or copies lose it.
cMovingEffect::cMovingEffect(const cMovingEffect& source)
    : cSimpleEffect(source)
    , start_(source.start_)
    , end_(source.end_)
    , moving_(source.moving_)
    , speed_(source.speed_)
{
}

cMovingEffect::~cMovingEffect() = default;

void cMovingEffect::Load(const char* iniFile, const char* section)
{
    cSimpleEffect::Load(iniFile, section);
    speed_ = 1.0f;
    moving_ = 0;
}

void cMovingEffect::FireOnRandomLine(float x, float y)
{
    // The given point goes only to the base class; the random line replaces it just below. Starts
    // fall at y 443 to 718 and ends at y 50 to 325, so the path runs to a smaller y.
    cSimpleEffect::FireAt(x, y);
    // The order of the four numbers belongs to the replayed sequence.
    start_.y = 718.0f - RandomFloat(275.0f);
    start_.x = 50.0f + RandomFloat(924.0f);
    end_.y = 50.0f + RandomFloat(275.0f);
    end_.x = 50.0f + RandomFloat(924.0f);
    x_ = start_.x;
    y_ = start_.y;
    moving_ = 1;
    StartTrailAt(start_);
}

void cMovingEffect::StartTrailAt(FloatPoint at)
{
    if (!emitter_) {
        return;
    }
    // Moved there twice, the emitter has no way behind it to emit along.
    emitter_->MoveTo(at.x, at.y);
    emitter_->MoveTo(at.x, at.y);
}

void cMovingEffect::FireAt(float x, float y)
{
    FireOnRandomLine(x, y);
}

int cMovingEffect::Update(float dt)
{
    cSimpleEffect::Update(dt);
    if (!moving_) {
        return 0;
    }
    // The factor 2 covers the line in half a second. Over 100 pixels with dt 0.125 each step is
    // 25; after the third, 25 remain, which is no more than a step, so the effect snaps to the
    // end. The same test catches an overshoot.
    const float stepX = dt * (end_.x - start_.x) * 2.0f;
    const float stepY = dt * (end_.y - start_.y) * 2.0f;
    x_ += stepX;
    y_ += stepY;
    if (Distance(end_.x - x_, end_.y - y_) <= Distance(stepX, stepY)) {
        x_ = end_.x;
        y_ = end_.y;
        moving_ = 0;
    }
    if (emitter_) {
        emitter_->MoveTo(x_, y_);
    }
    return 1;
}

void cMovingEffect::SetStart(FloatPoint start)
{
    start_ = start;
}

void cMovingEffect::SetEnd(FloatPoint end)
{
    end_ = end;
}

cBezierEffect::~cBezierEffect() = default;

void cBezierEffect::FireAt(float x, float y)
{
    cSimpleEffect::FireAt(x, y);
    moving_ = 1;
    // The start, end and control points must be set before firing, as the trail begins at start_
    // and not at the point passed in.
    StartTrailAt(start_);
}

int cBezierEffect::Update(float dt)
{
    cSimpleEffect::Update(dt);
    if (!moving_) {
        return 0;
    }
    // scratch_ holds the curve parameter between updates, from 0 at the start to 1 at the end. At
    // 0.5 the start, control and end points weigh 0.25, 0.5 and 0.25.
    float& t = scratch_;
    t += dt * speed_;
    const float u = 1.0f - t;
    const float px = u * u * start_.x + 2.0f * t * u * control_.x + t * t * end_.x;
    const float py = u * u * start_.y + 2.0f * t * u * control_.y + t * t * end_.y;
    cSimpleEffect::MoveTo(px, py);
    // The test on t is needed because a large step can jump past the 3 pixel circle around the
    // end.
    if (Distance(end_.x - px, end_.y - py) <= 3.0f || t > 1.0f) {
        moving_ = 0;
        t = 0.0f;
        return 1;
    }
    return 0;
}

void cBezierEffect::SetControlPoint(FloatPoint control)
{
    control_ = control;
}

cDecreaseSinEffect::~cDecreaseSinEffect() = default;

void cDecreaseSinEffect::Load(const char* iniFile, const char* section)
{
    cSimpleEffect::Load(iniFile, section);
    speed_ = 1.0f;
    moving_ = 0;
    amplitude_ = EffectFloat(iniFile, section, "amplitude");
    frequency_ = EffectFloat(iniFile, section, "frequency");
}

void cDecreaseSinEffect::FireAt(float x, float y)
{
    // A rocket still in flight ignores the call and takes no random numbers.
    if (moving_) {
        return;
    }
    FireOnRandomLine(x, y);
    // The position now counts the way travelled and the sideways swing.
    x_ = 0.0f;
    y_ = 0.0f;
    const float dx = end_.x - start_.x;
    const float dy = end_.y - start_.y;
    length_ = Distance(dx, dy);
    // acos gives 0 to pi, so the minus sign fits only paths with dy below zero. The random line
    // ensures that, and its length of at least 118 keeps the division valid.
    angle_ = -std::acos(dx / length_);
}

int cDecreaseSinEffect::Update(float dt)
{
    cSimpleEffect::Update(dt);
    if (!moving_) {
        return 0;
    }
    float& travelled = x_;
    float& sideways = y_;
    // Exact comparison works because the last step assigns length_ itself. The end is therefore
    // reported one update after arrival.
    if (travelled == length_) {
        moving_ = 0;
        return 1;
    }
    travelled += dt * length_;
    // frequency_ counts half waves over the path, so 2 is one full swing. The middle factor fades
    // it out: half-way along, an amplitude of 40 allows at most 20.
    sideways
        = std::cos(travelled * frequency_ / length_ * 3.141592f) * (1.0f - travelled / length_) * amplitude_;
    if (length_ - travelled <= dt * length_) {
        travelled = length_;
    }
    const float c = std::cos(angle_);
    const float s = std::sin(angle_);
    if (emitter_) {
        // Rotates the distance travelled and the swing from the path's own axes into screen
        // coordinates, from start_.
        emitter_->MoveTo(start_.x + c * travelled - s * sideways, start_.y + s * travelled + c * sideways);
    }
    return 0;
}

} // namespace FxManager
