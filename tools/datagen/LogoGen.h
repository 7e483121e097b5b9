#pragma once

#include "tools/datagen/Output.h"

namespace datagen {

// The start-up logo images named by "data/logo/logo.ini": a studio card and an eight-frame title
// sequence.
bool GenerateLogos(cOutput& out);

} // namespace datagen
