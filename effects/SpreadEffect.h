#pragma once

#include "effects/SimpleEffect.h"

namespace FxManager {

// An emitter that jumps to a random point of a box each update: the box spans spreadX, spreadY to
// the right of and below the position. Each update takes two numbers of the game's generator.
class cSpreadEffect : public cSimpleEffect {
public:
    cSpreadEffect() = default;
    cSpreadEffect(const cSpreadEffect& source) = default;
    ~cSpreadEffect() override;
    void Load(const char* iniFile, const char* section) override;
    // Always 1.
    int Update(float dt) override;

    virtual void SetSpread(float spreadX, float spreadY);
    // The jumps take the draw generator's numbers instead: for an effect of a window, which goes
    // on updating while the model is paused, so that its numbers stay out of the replayed sequence.
    void UseDrawGenerator() { drawGenerator_ = true; }
    bool UsesDrawGenerator() const { return drawGenerator_; }

    float SpreadX() const { return spreadX_; }
    float SpreadY() const { return spreadY_; }

protected:
    float spreadX_ = 0.0f;
    float spreadY_ = 0.0f;
    bool drawGenerator_ = false;
};

// The snow weather's flakes: a spread effect whose emitter is made to emit slowly for good and to
// let its flakes fall to the bottom of the screen.
class cSnow : public cSpreadEffect {
public:
    cSnow() = default;
    ~cSnow() override;
    void Load(const char* iniFile, const char* section) override;
};

} // namespace FxManager
