/*
 * Passes the pixels straight to the engine's PNG writer and returns its result unchanged.
 */
#include "support/PngWrite.h"

#include "engine/image/PNGWrite.h"

namespace testing_support {

bool WritePngArgb(const std::string& path, const uint32_t* pixels, int width, int height, int pitchBytes)
{
    return imgWritePngArgb(path.c_str(), pixels, width, height, pitchBytes);
}

} // namespace testing_support
