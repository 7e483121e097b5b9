#pragma once

#include "tools/datagen/Canvas.h"
#include "tools/datagen/Output.h"

#include <functional>
#include <string>
#include <vector>

namespace datagen {

// One image: a vertical strip of equal frames (one frame for a still sprite).
struct Strip {
    std::string path; // inside the data folder; the extension picks PNG, TGA or JPEG
    int frameWidth = 0;
    int frameHeight = 0;
    int frames = 1;
    bool separateAlpha = false; // write the colour without alpha and the alpha as "_name.tga"
    std::function<void(cCanvas&, int frame)> draw;
};

// Every image of the demo set, in a fixed order.
std::vector<Strip> GameStrips();

bool WriteStrip(cOutput& out, const Strip& strip);
bool GenerateSprites(cOutput& out);

enum class WorkerPose { Stand, Walk, Build, Gather, Happy };

// The worker figure: direction 0 up .. 7 up-left (clockwise), phase 0..1 through the pose's
// cycle, load 0 none, 1 a sack on the shoulder, 2 a water bucket. The skin (0-based, as the
// levels' "iWorkersSkin") picks the clothes.
void DrawWorker(cCanvas& c, int direction, float phase, int load, WorkerPose pose, int skin = 0);

// The number of worker skins the demo set draws (image files "person/worker<skin + 1>_...").
inline constexpr int kWorkerSkins = 3;

} // namespace datagen
