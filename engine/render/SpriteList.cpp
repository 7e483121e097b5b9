#include "engine/render/SpriteList.h"

#include "engine/font/GraphFont.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"

#include <string>
#include <vector>

void grLoadSpriteList(const char* iniPath)
{
    if (!iniPath || !*iniPath) {
        return;
    }
    std::vector<char> names(32768, 0);
    iniGetSectionNames(iniPath, names.data(), names.size());
    for (const char* section = names.data(); *section && section < names.data() + names.size();
         section += std::char_traits<char>::length(section) + 1) {
        // The ini results rotate through a few buffers: copy each at once.
        const std::string image = iniGetString(iniPath, section, "name", "");
        const std::string alpha = iniGetString(iniPath, section, "alpha", "");
        const bool isFont = iniGetInt(iniPath, section, "font", 0) != 0;
        CSpriteExt* object = isFont ? new CGraphFont : new CSpriteExt;
        if (!grRegisterSprite(alpha.c_str(), image.c_str(), object, section)) {
            delete object;
            continue;
        }
        if (isFont) {
            static_cast<CGraphFont*>(object)->LoadMetrics();
        }
        const int length = iniGetInt(iniPath, section, "length", 0);
        const int time = iniGetInt(iniPath, section, "time", 0);
        // Only a real strip of frames counts: a negative length or time would turn the frame height over.
        if (length > 0 && time > 0) {
            object->animTime = time;
            object->frameCount = length;
            object->frameHeight = int16_t(object->usedBottom / length);
        }
    }
}
