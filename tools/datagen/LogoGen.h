#pragma once

#include "tools/datagen/Output.h"

namespace datagen {

// The start-up logo images named by "data/logo/logo.ini" (a studio card and an eight-frame title
// sequence) and the loading screens' game logo of "data/menu/gameLogo.ini" (a front picture and
// two bands that tile sideways).
bool GenerateLogos(cOutput& out);

} // namespace datagen
