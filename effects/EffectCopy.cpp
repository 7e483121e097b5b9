/*
 * Copies an effect by its run-time class, found with a chain of dynamic_casts, because a reference
 * to the base does not tell which copy constructor to call. The copy constructor of a cascade
 * calls back into Clone for each sub-effect, so a cascade is copied together with its list.
 */
#include "effects/EffectCopy.h"

#include "effects/CascadeEffect.h"
#include "effects/MovingEffect.h"
#include "effects/SpreadEffect.h"
#include "effects/WaveEffect.h"

namespace FxManager {

std::unique_ptr<cSimpleEffect> Clone(const cSimpleEffect& source)
{
    // A dynamic_cast also matches derived classes, so the subclasses must be tested before the
    // plain cascade. A new subclass without a branch of its own would be copied as the base that
    // matches first.
    if (auto* cascade = dynamic_cast<const cCascadeEffect*>(&source)) {
        if (auto* fire = dynamic_cast<const cTotemFire*>(cascade)) {
            return std::make_unique<cTotemFire>(*fire);
        }
        if (auto* multi = dynamic_cast<const cMultiEffect*>(cascade)) {
            return std::make_unique<cMultiEffect>(*multi);
        }
        if (auto* shaman = dynamic_cast<const cShamanEffect*>(cascade)) {
            return std::make_unique<cShamanEffect>(*shaman);
        }
        return std::make_unique<cCascadeEffect>(*cascade);
    }
    if (auto* wave = dynamic_cast<const cWaveEffect*>(&source)) {
        return std::make_unique<cWaveEffect>(*wave);
    }
    if (auto* moving = dynamic_cast<const cMovingEffect*>(&source)) {
        return std::make_unique<cMovingEffect>(*moving);
    }
    if (auto* spread = dynamic_cast<const cSpreadEffect*>(&source)) {
        return std::make_unique<cSpreadEffect>(*spread);
    }
    return std::make_unique<cSimpleEffect>(source);
}

} // namespace FxManager
