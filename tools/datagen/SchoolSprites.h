#pragma once

#include "tools/datagen/SpriteGen.h"

#include <vector>

namespace datagen {

// The school: its house, the flag that waves while it idles, the bell that rings now and then, the
// lesson in its window while a delivery is worked, and the signs of a failed and a passed lesson.
void AddSchoolStrips(std::vector<Strip>& strips);

} // namespace datagen
