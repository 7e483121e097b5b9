/*
 * Collects the sprite loader's message boxes in one static list while a SpriteBoxCapture lives.
 * Its destructor takes the hook out but leaves the texts to be read.
 */
#include "support/SpriteBoxes.h"

#include "engine/render/Sprite.h"

namespace testing_support {

namespace {

void CaptureBox(const char* text, const char* caption)
{
    SpriteBoxes().push_back(std::string(caption) + ": " + text);
}

} // namespace

std::vector<std::string>& SpriteBoxes()
{
    static std::vector<std::string> boxes;
    return boxes;
}

SpriteBoxCapture::SpriteBoxCapture()
{
    SpriteBoxes().clear();
    grSetSpriteMessageBox(CaptureBox);
}

SpriteBoxCapture::~SpriteBoxCapture()
{
    grSetSpriteMessageBox(nullptr);
}

} // namespace testing_support
