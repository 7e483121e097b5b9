/*
 * Plays lists of sub-effects read from an ini file. Load fills three parallel vectors, effects_,
 * delays_ and offsets_, which share the stage as their index. FireAt starts the current stage, and
 * Update moves index_ on with scratch_ as the clock of the stage. cMultiEffect replaces both to
 * run the whole list at once, while cShamanEffect swaps the first entry after loading.
 */
#include "effects/CascadeEffect.h"

#include "effects/EffectCopy.h"
#include "effects/EffectIni.h"
#include "effects/MovingEffect.h"
#include "effects/SpreadEffect.h"
#include "effects/WaveEffect.h"
#include "engine/util/FileValue.h"

#include <string>

namespace FxManager {

namespace {

// Sub-effects of one cascade; the demo's largest has six.
constexpr int kMaxParts = 64;

// An unknown or empty type becomes a simple effect, so the result is never null. No type yields a
// cascade, so a file cannot nest them.
std::unique_ptr<cSimpleEffect> MakeSubEffect(const std::string& type)
{
    if (type == "wave") {
        return std::make_unique<cWaveEffect>();
    }
    if (type == "moving") {
        return std::make_unique<cMovingEffect>();
    }
    if (type == "spread") {
        return std::make_unique<cSpreadEffect>();
    }
    return std::make_unique<cSimpleEffect>();
}

} // namespace

cCascadeEffect::cCascadeEffect(const cCascadeEffect& source)
    : cSimpleEffect(source)
    , delays_(source.delays_)
    , offsets_(source.offsets_)
{
    effects_.reserve(source.effects_.size());
    for (const auto& effect : source.effects_) {
        // Cloned, since the list owns its sub-effects through unique_ptr and plain copying would
        // not compile.
        effects_.push_back(Clone(*effect));
    }
}

cCascadeEffect::~cCascadeEffect() = default;

void cCascadeEffect::Load(const char* iniFile, const char* section)
{
    effects_.clear();
    delays_.clear();
    offsets_.clear();
    const int count = EffectCount(iniFile, section, "fxCount", kMaxParts);
    for (int i = 0; i < count; ++i) {
        const std::string sub = NumberedSection(section, "Fx", i);
        delays_.push_back(0.0f);
        effects_.push_back(MakeSubEffect(EffectString(iniFile, sub.c_str(), "type")));
        effects_.back()->Load(iniFile, sub.c_str());
        const float delay = EffectFloat(iniFile, sub.c_str(), "delay");
        // Zero must be replaced because Update advances only on a negative delay or on a positive
        // one that has run out.
        delays_.back() = delay == 0.0f ? kNoDelay : delay;
        offsets_.push_back({SaturatedInt(EffectFloat(iniFile, sub.c_str(), "offsetX")),
            SaturatedInt(EffectFloat(iniFile, sub.c_str(), "offsetY"))});
    }
    index_ = 0;
    running_ = false;
}

void cCascadeEffect::FireCurrent(float x, float y)
{
    effects_[index_]->FireAt(x, y);
}

void cCascadeEffect::FireAt(float x, float y)
{
    if (effects_.empty() || running_) {
        return;
    }
    scratch_ = 0.0f;
    running_ = true;
    FireCurrent(x, y);
    x_ = x;
    y_ = y;
}

int cCascadeEffect::Update(float dt)
{
    if (!running_) {
        return 0;
    }
    float& stageTime = scratch_;
    stageTime += dt;
    // Stages already passed are still updated while the cascade runs, but only the current one
    // decides when to move on.
    for (int i = 0; i < index_; ++i) {
        effects_[i]->Update(dt);
    }
    if (effects_[index_]->Update(dt) == 0) {
        return index_;
    }
    const float delay = delays_[index_];
    // A negative delay moves on as soon as the sub-effect reports done; a positive one must also
    // be below the stage time. With a delay of 0.5, a stage time of 0.5 still waits and 0.6
    // passes.
    if (!(delay < 0.0f || (delay > 0.0f && delay < stageTime))) {
        return index_;
    }
    if (index_ + 1 < Count()) {
        ++index_;
        const IntPoint offset = offsets_[index_];
        FireCurrent(x_ + static_cast<float>(offset.x), y_ + static_cast<float>(offset.y));
        stageTime = 0.0f;
        return index_;
    }
    stageTime = 0.0f;
    // index_ stays on the last stage and FireAt fires whatever stage it holds, so playing from the
    // beginning again needs ResetStage first.
    running_ = false;
    return index_;
}

void cCascadeEffect::Draw()
{
    for (const auto& effect : effects_) {
        effect->Draw();
    }
}

void cCascadeEffect::MoveTo(float x, float y)
{
    // Stored even without sub-effects. Update fires the next stage from this point, so a cascade
    // moved while running continues at its new place.
    x_ = x;
    y_ = y;
    // offsets_ has no entry to read when the list is empty.
    if (effects_.empty()) {
        return;
    }
    const IntPoint offset = offsets_[index_];
    for (const auto& effect : effects_) {
        effect->MoveTo(x + static_cast<float>(offset.x), y + static_cast<float>(offset.y));
    }
}

void cCascadeEffect::Stop(bool kill)
{
    for (const auto& effect : effects_) {
        effect->Stop(kill);
    }
    running_ = false;
}

int cCascadeEffect::GetStage() const
{
    return index_;
}

void cCascadeEffect::SetStage(int n)
{
    // A negative stage would index before the first sub-effect.
    if (n == index_ || n < 0 || n >= Count()) {
        return;
    }
    effects_[index_]->Stop(false);
    index_ = n;
    FireCurrent(x_, y_);
}

// Only rewinds the index and the clock: nothing is stopped or fired, and running_ keeps its value.
void cCascadeEffect::ResetStage()
{
    index_ = 0;
    scratch_ = 0.0f;
}

cMultiEffect::~cMultiEffect() = default;

// Neither the delays nor running_ play a part here, and the results of the sub-effects are
// dropped.
int cMultiEffect::Update(float dt)
{
    for (const auto& effect : effects_) {
        effect->Update(dt);
    }
    return 1;
}

void cMultiEffect::FireAt(float x, float y)
{
    for (size_t i = 0; i < effects_.size(); ++i) {
        effects_[i]->FireAt(x + static_cast<float>(offsets_[i].x), y + static_cast<float>(offsets_[i].y));
    }
}

void cMultiEffect::SetSpreadAll(float spreadX, float spreadY)
{
    for (const auto& effect : effects_) {
        // Matches classes derived from the spread effect too; other sub-effects are passed over.
        if (auto* spread = dynamic_cast<cSpreadEffect*>(effect.get())) {
            spread->SetSpread(spreadX, spreadY);
        }
    }
}

cTotemFire::~cTotemFire() = default;

cShamanEffect::~cShamanEffect() = default;

void cShamanEffect::Load(const char* iniFile, const char* section)
{
    cCascadeEffect::Load(iniFile, section);
    if (effects_.empty()) {
        return;
    }
    // The base Load has already built an entry from this same section. Only the effect is
    // replaced, so the delay and offset at index 0 still belong to it.
    auto flight = std::make_unique<cBezierEffect>();
    flight->Load(iniFile, NumberedSection(section, "Fx", 0).c_str());
    effects_.front() = std::move(flight);
}

void cShamanEffect::SetPath(FloatPoint start, FloatPoint control, FloatPoint end)
{
    if (effects_.empty()) {
        return;
    }
    if (auto* flight = dynamic_cast<cBezierEffect*>(effects_.front().get())) {
        flight->SetStart(start);
        flight->SetControlPoint(control);
        flight->SetEnd(end);
    }
}

} // namespace FxManager
