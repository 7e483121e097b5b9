#pragma once

#include "map/Object.h"

namespace Map {

// A wave sprite laid on the water, turned and stretched.
class cWave : public cObject {
public:
    cWave();

    bool LoadBin(BinaryReader& in) override;
    bool LoadIni(const char* iniPath, const char* section) override;
    void Draw(const DrawContext* context) override;
    void SaveBin(BinaryWriter& out) override;
    void SaveIni(const char* iniPath) override;

    float angle = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

} // namespace Map
