#pragma once

#include "effects/SimpleEffect.h"

#include <memory>

namespace FxManager {

// An instance of its own of an effect, for an object that plays a prototype. The run-time class
// decides, tested in this order: a cascade keeps its class; a wave is copied as a wave; any
// moving effect as a plain moving effect (its start, end, flag and speed); a spread effect as a
// spread effect; anything else as a simple effect. Copies share the prototype's sprites and file
// settings and own their emitters.
std::unique_ptr<cSimpleEffect> Clone(const cSimpleEffect& source);

} // namespace FxManager
