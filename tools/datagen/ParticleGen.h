#pragma once

#include "tools/datagen/Output.h"

namespace datagen {

// The particle-info files of the demo effects (data/fx/*.psi), 128 bytes each, that the sections
// of data/fx/effects.ini name by their "path" keys.
bool GenerateParticleInfos(cOutput& out);

} // namespace datagen
