#pragma once

#include "effects/SimpleEffect.h"

namespace FxManager {

// An emitter flying a straight line in half a second. Fired, it picks its own line at random
// (four numbers of the game's generator): from the lower part of the screen to the upper.
class cMovingEffect : public cSimpleEffect {
public:
    cMovingEffect() = default;
    // Start, end, moving flag and speed come along.
    cMovingEffect(const cMovingEffect& source);
    ~cMovingEffect() override;
    void Load(const char* iniFile, const char* section) override;
    // 1 while moving (the update that arrives included), else 0.
    int Update(float dt) override;
    void FireAt(float x, float y) override;

    virtual void SetStart(FloatPoint start);
    virtual void SetEnd(FloatPoint end);
    // The flight ends where it is, without reporting its end.
    void Halt() { moving_ = 0; }

    FloatPoint Start() const { return start_; }
    FloatPoint End() const { return end_; }
    bool IsMoving() const { return moving_ != 0; }
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

protected:
    // The base's FireAt and the random line.
    void FireOnRandomLine(float x, float y);
    // A fired flight's trail begins at its start, not on a line from wherever the firing put the
    // emitter (the callers park it at y -1000).
    void StartTrailAt(FloatPoint at);

    FloatPoint start_;
    FloatPoint end_;
    int32_t moving_ = 0;
    float speed_ = 1.0f;
};

// A quadratic Bezier flight from start over the control point to end, at speed x the parameter
// per second. It ends within 3 pixels of the end or past the parameter 1.
class cBezierEffect : public cMovingEffect {
public:
    cBezierEffect() = default;
    ~cBezierEffect() override;
    // 1 in the update in which the flight ends, else 0.
    int Update(float dt) override;
    // No random line: the flight starts from its start point.
    void FireAt(float x, float y) override;

    virtual void SetControlPoint(FloatPoint control);

    FloatPoint Control() const { return control_; }
    float Parameter() const { return scratch_; }

private:
    FloatPoint control_;
};

// A rocket: a random upward line in one second, swinging sideways less and less.
class cDecreaseSinEffect : public cMovingEffect {
public:
    cDecreaseSinEffect() = default;
    ~cDecreaseSinEffect() override;
    void Load(const char* iniFile, const char* section) override;
    // 1 in the update after the one that arrives, else 0.
    int Update(float dt) override;
    // Ignored while moving.
    void FireAt(float x, float y) override;

    float Length() const { return length_; }
    float Angle() const { return angle_; }

private:
    float length_ = 0.0f;
    float angle_ = 0.0f;
    float amplitude_ = 0.0f;
    float frequency_ = 0.0f;
};

} // namespace FxManager
