#include "engine/shell/Shell.h"

namespace {

// The program's icon: a hut with a red roof on a green field, drawn once.
plat::IconImage MakeProgramIcon()
{
    constexpr int kSize = 32;
    plat::IconImage icon;
    icon.width = kSize;
    icon.height = kSize;
    icon.argb.assign(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint32_t& pixel = icon.argb[y * kSize + x];
            int dx = x - 15;
            int dy = y - 15;
            if (dx * dx + dy * dy <= 15 * 15) {
                pixel = y >= 22 ? 0xFF3C8C2Cu : 0xFF8CC8F0u; // field below, sky above
            }
            if (x >= 9 && x <= 22 && y >= 15 && y <= 24) {
                pixel = (x >= 14 && x <= 17 && y >= 19) ? 0xFF4A2A10u : 0xFF9C6A3Au; // wall and door
            }
            int roofHalf = y - 6;
            if (y >= 7 && y <= 14 && dx >= -roofHalf - 1 && dx <= roofHalf) {
                pixel = 0xFFC0302Au;
            }
        }
    }
    return icon;
}

} // namespace

const plat::IconImage* appLoadIcon(int resource)
{
    static const plat::IconImage programIcon = MakeProgramIcon();
    return resource == 101 ? &programIcon : nullptr;
}
