/*
 * Simulates weather particles in fixed time steps from one pool of particles and emitters. An
 * emitter works out how many particles are due, takes dead ones from the pool and gives them a
 * place and a speed sampled from its two shapes. The particles then move and draw themselves by a
 * shared template, the look, which they point to without owning. The templates therefore have to
 * be created before emitters are set up with them, and must outlast their use. Random numbers are
 * drawn in a fixed order, so adding or moving a draw changes what follows.
 */
#include "effects/WeatherParticles.h"

#include "core/anim/AnimationManager.h"
#include "core/util/Random.h"
#include "engine/render/RenderMode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "engine/util/Trig.h"

#include <algorithm>
#include <cmath>

namespace FxManager {

namespace {

constexpr RenderMode kBlendedMode = 0x1E010404;
constexpr RenderMode kAdditiveMode = 0x1F010404;

int SinAt(int index)
{
    // The remainder of a negative index is negative in C++; adding the size and taking it again
    // brings -1 to the last entry.
    return SinTable[((index % kTrigTableSize) + kTrigTableSize) % kTrigTableSize];
}

float Lerp(float a, float b, float s)
{
    return a + (b - a) * s;
}

int RoundAlpha(float value)
{
    // Limits the top only; Draw limits the bottom.
    return std::min(255, static_cast<int>(std::nearbyintf(value)));
}

EmitShape Make(int32_t kind, std::initializer_list<std::pair<int, float>> values)
{
    // Writes just the listed slots of v; each factory below lists those that Sample reads for its
    // kind.
    EmitShape shape;
    shape.kind = kind;
    for (const auto& [index, value] : values) {
        shape.v[index] = value;
    }
    return shape;
}

// Owned here and indexed by WeatherLook; null until they are created.
std::unique_ptr<WeatherParticleTemplate> templates[3];

} // namespace

EmitShape EmitShape::MakePoint(float x, float y)
{
    return Make(Point, {{0, x}, {1, y}});
}

// dx and dy are the extent from the start point, whereas MakeBox takes two absolute corners.
EmitShape EmitShape::MakeSegment(float x, float y, float dx, float dy)
{
    return Make(Segment, {{0, x}, {1, y}, {2, dx}, {3, dy}});
}

EmitShape EmitShape::MakeBox(float x1, float y1, float x2, float y2)
{
    return Make(Box, {{0, x1}, {1, y1}, {2, x2}, {3, y2}});
}

// The two edges are vectors from the corner (x, y), not points.
EmitShape EmitShape::MakeTriangle(float x, float y, float e1x, float e1y, float e2x, float e2y)
{
    return Make(Triangle, {{0, x}, {1, y}, {4, e1x}, {5, e1y}, {6, e2x}, {7, e2y}});
}

EmitShape EmitShape::MakeParallelogram(float x, float y, float e1x, float e1y, float e2x, float e2y)
{
    return Make(Parallelogram, {{0, x}, {1, y}, {4, e1x}, {5, e1y}, {6, e2x}, {7, e2y}});
}

EmitShape EmitShape::MakeEllipseRing(float x, float y, float yScale, float radius, float innerRadius)
{
    return Make(EllipseRing, {{0, x}, {1, y}, {5, yScale}, {8, radius}, {9, innerRadius}});
}

// The kinds take different counts of random numbers: a point none, a segment one, the others two,
// and a ring a third when its radii differ.
FloatPoint EmitShape::Sample() const
{
    const float x = v[0];
    const float y = v[1];
    switch (kind) {
    case Point:
        return {x, y};
    case Segment: {
        float r = RandomFloat(1.0f);
        return {x + r * v[2], y + r * v[3]};
    }
    case Box: {
        float r1 = RandomFloat(1.0f);
        float r2 = RandomFloat(1.0f);
        // The corners may come in either order, as the difference keeps its sign: from 100 to 20 a
        // share of 0.25 gives 80.
        return {x + r1 * (v[2] - x), y + r2 * (v[3] - y)};
    }
    case Triangle: {
        float r1 = RandomFloat(1.0f);
        float r2 = RandomFloat(1.0f);
        // A point of the parallelogram's far half folds back into the triangle.
        if (r1 + r2 >= 1.0f) {
            // For example 0.8 and 0.6 become 0.2 and 0.4, whose sum is below 1.
            r1 = 1.0f - r1;
            r2 = 1.0f - r2;
        }
        return {x + r1 * v[4] + r2 * v[6], y + r1 * v[5] + r2 * v[7]};
    }
    case Parallelogram: {
        float r1 = RandomFloat(1.0f);
        float r2 = RandomFloat(1.0f);
        // The second number goes with the first edge; swapping them would give other points for
        // the same random sequence.
        return {x + r2 * v[4] + r1 * v[6], y + r2 * v[5] + r1 * v[7]};
    }
    case EllipseRing: {
        float r1 = RandomFloat(1.0f);
        float r2 = RandomFloat(1.0f);
        // A point of a centred square, scaled to length 1, gives the direction without an angle.
        // The exact centre has no direction and is left at 0, which yields the middle of the ring.
        float dx = r1 - 0.5f;
        float dy = r2 - 0.5f;
        float length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.0f) {
            dx /= length;
            dy /= length;
        }
        const float outer = v[8];
        const float inner = v[9];
        // With radii 10 and 30 a share of 0.25 gives 15.
        float radius = outer == inner ? outer : inner + RandomFloat(1.0f) * (outer - inner);
        return {x + dx * radius, y + dy * radius * v[5]};
    }
    default:
        return {0.0f, 0.0f};
    }
}

void WeatherParticle::Update()
{
    age += WeatherParticlePool::kStepMs;
    // A particle whose age equals its life still gets this step. Past this test life is at least
    // the age just raised, so the division below is not by 0.
    if (age > life || !look) {
        flags &= ~kAlive;
        return;
    }
    const WeatherParticleTemplate& t = *look;
    if ((t.flags & WeatherParticleTemplate::kCosineVelocity) != 0) {
        // With 1024 steps to a turn this runs from a quarter to three quarters, a cosine from 1 to
        // -1: the particle slows, stands at half its life and comes back.
        int c = SinAt(256 + 512 * age / life);
        x += vx * static_cast<float>(c) / kTrigOne;
        y += vy * static_cast<float>(c) / kTrigOne;
    } else {
        x += vx;
        y += vy;
        // Applied after the move, once per step: 1 keeps the speed, 0.5 would halve it each time.
        vx *= t.damping;
        vy *= t.damping;
    }
    // A period of 0 has no sway at all, rather than a division by zero.
    if (t.swayPeriod != 0 && (flags & (kSwayX | kSwayY)) != 0) {
        // Added to the position itself at each step, so it acts as a changing speed. With a period
        // of 800, an age of 200 gives index 256, a quarter turn.
        float sway = t.swayAmplitude * static_cast<float>(SinAt(age * 1024 / t.swayPeriod)) / kTrigOne;
        if ((flags & kSwayX) != 0) {
            x += sway;
        }
        if ((flags & kSwayY) != 0) {
            y += sway;
        }
    }
}

// Turns the age into a curve value and blends between the start, middle and end keys around
// middleKey. Needs a look, which Draw has tested. On false the outputs are not written.
bool WeatherParticle::CurveAt(float* size, int* alpha) const
{
    const WeatherParticleTemplate& t = *look;
    float curve = 0.0f;
    if ((t.flags & WeatherParticleTemplate::kLinearLife) != 0) {
        curve = life > 0 ? static_cast<float>(age) / static_cast<float>(life) : 0.0f;
    } else if ((t.flags & WeatherParticleTemplate::kHalfSineLife) != 0 && life > 0) {
        // Halving the index leaves half a turn for the whole life, so the curve rises and falls
        // again: at half the life 512 / 2 = 256 is the peak.
        curve = static_cast<float>(SinAt(((age * 1024 / life) % kTrigTableSize) / 2)) / kTrigOne;
    }
    const float m = t.middleKey;
    if (m < curve) {
        // The middle key is below a curve of at most 1 here, so the divisor is positive. With a
        // middle key of 0 and a curve of 0.5, alpha keys 255 and 127 give 191.
        float s = (curve - m) / (1.0f - m);
        *alpha = RoundAlpha(Lerp(t.alphaKeys[1], t.alphaKeys[2], s));
        *size = Lerp(t.sizeKeys[1], t.sizeKeys[2], s);
        return true;
    }
    // At the very start of a curve whose middle key is 0 the share is 0 / 0: nothing to draw yet.
    if (m == 0.0f) {
        return false;
    }
    float s = curve / m;
    *alpha = RoundAlpha(Lerp(t.alphaKeys[0], t.alphaKeys[1], s));
    *size = Lerp(t.sizeKeys[0], t.sizeKeys[1], s);
    return true;
}

void WeatherParticle::Draw(float offsetX, float offsetY) const
{
    // A template whose animation was not found has no sprite, so its particles live and move but
    // are not drawn.
    if (!look || !look->sprite) {
        return;
    }
    const WeatherParticleTemplate& t = *look;
    const CSprite* sprite = t.sprite;
    int width = sprite->width;
    int height = sprite->frameHeight;
    PackedColor color = PackedColor::FromArgb(0xFFFFFFFFu);
    if ((t.flags & WeatherParticleTemplate::kCurveMask) != 0) {
        float size = 0.0f;
        int alpha = 0;
        if (!CurveAt(&size, &alpha)) {
            return;
        }
        width = static_cast<int>(std::nearbyintf(static_cast<float>(sprite->width) * size));
        height = static_cast<int>(std::nearbyintf(static_cast<float>(sprite->frameHeight) * size));
        // A particle shrunk below one pixel is skipped.
        if (width < 1 || height < 1) {
            return;
        }
        // A negative alpha would wrap to a huge unsigned value and spill into the colour bytes.
        const uint32_t a = static_cast<uint32_t>(std::max(0, alpha));
        // Additive particles fade by darkening the colour along with the alpha, 127 giving
        // 0x7F7F7F7F; blended ones keep white and fade by alpha alone, 0x7FFFFFFF.
        color = (t.flags & WeatherParticleTemplate::kAdditive) != 0
            ? PackedColor::FromArgb(a << 24 | a << 16 | a << 8 | a)
            : PackedColor::FromArgb(a << 24 | 0x00FFFFFFu);
    }
    const RenderMode mode
        = (t.flags & WeatherParticleTemplate::kAdditive) != 0 ? kAdditiveMode : kBlendedMode;
    // x and y are the particle's centre, so half the scaled size is taken off.
    const int left = static_cast<int>(x - static_cast<float>(width / 2) + offsetX);
    const int top = static_cast<int>(y - static_cast<float>(height / 2) + offsetY);
    grDrawSpriteRect(mode, left, top, width, height, sprite, 0, 0, sprite->width, sprite->frameHeight, color,
        std::min(age, t.frameTimeCap));
}

void WeatherEmitter::Init(const WeatherParticleTemplate* particleLook, float particleRate,
    const EmitShape& positionShape, const EmitShape& velocityShape)
{
    flags = 1;
    // Negative means no end: Emit compares the time only from 0 upwards. The pool pointer is not
    // touched here, as the pool has set it.
    endTime = -1;
    elapsed = 0;
    emitted = 0;
    rate = particleRate;
    position = positionShape;
    velocity = velocityShape;
    lifeMin = 1000;
    lifeRange = 2500;
    particleFlags = WeatherParticle::kAlive;
    look = particleLook;
}

// Compares the total due since the start with the total emitted, so fractions carry over instead
// of being lost. At a rate of 40, 4 particles are due after 110 ms and 6 after 140 ms.
int WeatherEmitter::Emit()
{
    auto due
        = [this] { return static_cast<int>(std::nearbyintf(rate * static_cast<float>(elapsed) / 1000.0f)); };
    if (elapsed > kWrapMs) {
        elapsed %= kWrapMs;
        // Has to follow the wrapped time: with the old total the difference would turn negative
        // and emission would stall.
        emitted = due();
    }
    elapsed += WeatherParticlePool::kStepMs;
    const int wanted = due() - emitted;
    int made = 0;
    for (; pool && made < wanted; ++made) {
        WeatherParticle* p = pool->FreeParticle();
        if (!p) {
            // The pool is full. Only the particles made are counted below, so the rest stay due
            // and are tried again at the next step.
            break;
        }
        // The number is not used, but taking it moves the sequence on for the draws below.
        RandomNext();
        p->look = look;
        p->flags = particleFlags;
        p->age = 0;
        // Multiplied before dividing, or the integer share would be 0. Init's values give lives
        // from 1000 to 3499 ms.
        p->life = lifeRange * RandomNext() / 32768 + lifeMin;
        FloatPoint at = position.Sample();
        p->x = at.x;
        p->y = at.y;
        FloatPoint speed = velocity.Sample();
        p->vx = speed.x;
        p->vy = speed.y;
    }
    emitted += made;
    if (endTime >= 0 && elapsed >= endTime) {
        flags &= ~1;
    }
    return made;
}

WeatherParticlePool::WeatherParticlePool()
    : particles_(std::make_unique<WeatherParticle[]>(kParticleCount))
    , particleCount_(kParticleCount)
    , emitters_(std::make_unique<WeatherEmitter[]>(kEmitterCount))
    , emitterCount_(kEmitterCount)
{
    for (int i = 0; i < emitterCount_; ++i) {
        // The emitters keep this address, so the pool must stay where it is while they are in use.
        emitters_[i].pool = this;
    }
}

// Returns the first dead particle, still marked dead: the caller must set kAlive, or the next call
// hands out the same one.
WeatherParticle* WeatherParticlePool::FreeParticle()
{
    for (int i = 0; i < particleCount_; ++i) {
        if (!particles_[i].IsAlive()) {
            return &particles_[i];
        }
    }
    return nullptr;
}

int WeatherParticlePool::AliveCount() const
{
    int n = 0;
    for (int i = 0; i < particleCount_; ++i) {
        n += particles_[i].IsAlive() ? 1 : 0;
    }
    return n;
}

void WeatherParticlePool::Update()
{
    // Particles go before emitters, so a new one is first drawn at age 0 where it was sampled, not
    // one step on.
    for (int i = 0; i < particleCount_; ++i) {
        if (particles_[i].IsAlive()) {
            particles_[i].Update();
        }
    }
    for (int i = 0; i < emitterCount_; ++i) {
        if (emitters_[i].IsActive()) {
            emitters_[i].Emit();
        }
    }
}

void WeatherParticlePool::Draw(float offsetX, float offsetY) const
{
    for (int i = 0; i < particleCount_; ++i) {
        if (particles_[i].IsAlive()) {
            particles_[i].Draw(offsetX, offsetY);
        }
    }
}

// Clears flags alone: the memory and the emitters' settings stay, and Init switches an emitter on
// again.
void WeatherParticlePool::Clear()
{
    for (int i = 0; i < particleCount_; ++i) {
        particles_[i].flags = 0;
    }
    for (int i = 0; i < emitterCount_; ++i) {
        emitters_[i].flags = 0;
    }
}

void WeatherParticlePool::Free()
{
    particles_.reset();
    // The counts drop to 0 with the arrays, so the loops and FreeParticle find nothing instead of
    // reading freed memory.
    particleCount_ = 0;
    emitters_.reset();
    emitterCount_ = 0;
}

namespace {

// The three sizes and alphas are the start, middle and end keys that CurveAt blends.
struct TemplateRow {
    const char* animation;
    int32_t flags;
    float size[3];
    float alpha[3];
    float middle;
    float damping;
    int32_t swayPeriod;
    float swayAmplitude;
};

// Rows stand in the order of WeatherLook's values. The two snow rows share one sprite and differ
// only in their sizes.
constexpr TemplateRow kTemplateRows[3] = {
    {"Fx_Rain", 3, {1.0f, 1.0f, 1.0f}, {255.0f, 255.0f, 127.0f}, 0.0f, 1.0f, 0, 0.0f},
    {"Fx_Snow", 4, {1.0f, 0.7f, 0.2f}, {255.0f, 255.0f, 0.0f}, 50.0f, 1.0f, 800, 100.0f},
    {"Fx_Snow", 4, {0.6f, 0.6f, 0.4f}, {255.0f, 255.0f, 0.0f}, 50.0f, 1.0f, 800, 100.0f},
};

} // namespace

// Calling it again replaces the templates, so pointers handed out before must no longer be in use.
void CreateWeatherParticleTemplates()
{
    for (int i = 0; i < 3; ++i) {
        const TemplateRow& row = kTemplateRows[i];
        auto look = std::make_unique<WeatherParticleTemplate>();
        look->flags = row.flags;
        std::copy(std::begin(row.size), std::end(row.size), look->sizeKeys);
        std::copy(std::begin(row.alpha), std::end(row.alpha), look->alphaKeys);
        look->middleKey = row.middle;
        look->damping = row.damping;
        look->swayPeriod = row.swayPeriod;
        look->swayAmplitude = row.swayAmplitude;
        if (Core::cAnimation* animation = Core::AnimationManager().Get(row.animation)) {
            // One still frame: a particle's age must not step through a strip.
            if (animation->sprite) {
                grSetSpriteAnim(animation->sprite, 1000, 1);
            }
            look->sprite = animation->sprite;
        }
        templates[i] = std::move(look);
    }
}

// Particles and emitters keep plain pointers to these, so none may be updated or drawn with them
// afterwards. The sprites are not released here.
void DestroyWeatherParticleTemplates()
{
    for (auto& look : templates) {
        look.reset();
    }
}

// Null before creation and after destruction; a particle given a null look dies at its first
// update.
const WeatherParticleTemplate* GetWeatherParticleTemplate(WeatherLook look)
{
    return templates[static_cast<int>(look)].get();
}

} // namespace FxManager
