/*
 * Draws one sprite four times around the window, each copy turned for its corner, and moves all
 * four outward and inward together. Load starts a looping phase, Update advances it, and Draw
 * turns its cosine into a distance along the diagonal. Each arrow then goes to the renderer as a
 * quad of rotated corner points.
 */
#include "core/ui/ArrowsMarker.h"

#include "engine/ini/Ini.h"
#include "engine/render/SpriteBlit.h"
#include "engine/ui/WndServices.h"
#include "engine/util/Trig.h"

#include <cmath>

namespace Core {

namespace {

// Corner order: bottom right, bottom left, top left, top right, with the turn of the arrow there.
struct Corner {
    int sx, sy; // side of the centre: -1 left/top, +1 right/bottom
    float angle;
};
constexpr Corner kCorners[4] = {{1, 1, 1.57f}, {-1, 1, 0.0f}, {-1, -1, 4.71f}, {1, -1, 3.14f}};

// Rotates the sprite about its centre (cx, cy). As y grows downward, a positive angle turns it
// clockwise: at 1.57 the top-left corner (-halfW, -halfH) lands at about (halfH, -halfW), which is
// the top right.
void DrawTurned(const CSprite* sprite, float cx, float cy, float angle, int time)
{
    const float w = static_cast<float>(uiSpriteWidth(sprite));
    const float h = static_cast<float>(uiSpriteHeight(sprite));
    const float halfW = w * 0.5f;
    const float halfH = h * 0.5f;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // Corners top-left, top-right, bottom-right, bottom-left.
    const float dx[4] = {-halfW, halfW, halfW, -halfW};
    const float dy[4] = {-halfH, -halfH, halfH, halfH};
    float points[8];
    for (int i = 0; i < 4; ++i) {
        points[2 * i] = cx + dx[i] * c - dy[i] * s;
        points[2 * i + 1] = cy + dx[i] * s + dy[i] * c;
    }
    // Texture coordinates are in sprite pixels and must follow the same corner order as the
    // points.
    const float texture[8] = {0.0f, 0.0f, w, 0.0f, w, h, 0.0f, h};
    const PackedColor white = PackedColor::FromArgb(0xFFFFFFFF);
    const PackedColor diffuse[4] = {white, white, white, white};
    const PackedColor specular[4] = {};
    grDrawQuad(RenderModes::Texture, points, sprite, texture, diffuse, specular, time);
}

} // namespace

UIArrowsMarker::~UIArrowsMarker()
{
    uiReleaseSprite(arrow);
    arrow = nullptr;
}

void UIArrowsMarker::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    // Lets go of the sprite of an earlier Load before the pointer is overwritten.
    uiReleaseSprite(arrow);
    arrow = uiLoadSprite(iniGetString(file, section, "ignore", ""));
    amplitude = iniGetFloat(file, section, "ampl", 0.0f);
    phase.Set(iniGetInt(file, section, "period", 0), 0.0f, kFullTurn);
    phase.Restart();
}

int UIArrowsMarker::Update(int ms)
{
    phase.UpdateLooping(ms);
    return UIWnd::Update(ms);
}

int UIArrowsMarker::Draw()
{
    if (IsHidden() || !arrow) {
        return 0;
    }
    const float halfW = static_cast<float>(xs) * 0.5f;
    const float halfH = static_cast<float>(ys) * 0.5f;
    const float diagonal = std::sqrt(halfW * halfW + halfH * halfH);
    // The cosine starts at 1, so with a positive amplitude the arrows begin that many pixels
    // outside the corners and swing equally far inside.
    const float offset = std::cos(phase.current) * amplitude;
    // The unit vector from the centre to a corner: a window of 60 by 80 has halves 30 and 40 and a
    // diagonal of 50, giving 0.6 and 0.8. An offset of 10 then moves an arrow by 6 and 8. A window
    // without size gets 0 instead of a division by zero.
    const float ux = diagonal > 0.0f ? halfW / diagonal : 0.0f;
    const float uy = diagonal > 0.0f ? halfH / diagonal : 0.0f;
    const float cx = static_cast<float>(x) + halfW;
    const float cy = static_cast<float>(y) + halfH;
    for (const Corner& corner : kCorners) {
        const float px = cx + corner.sx * (halfW + ux * offset);
        const float py = cy + corner.sy * (halfH + uy * offset);
        DrawTurned(arrow, px, py, corner.angle, clock);
    }
    return 0;
}

} // namespace Core
