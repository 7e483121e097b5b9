#include "tools/datagen/LogoGen.h"

#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Shared.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace datagen {

namespace {

// The posts the loading screens' title hangs between (data/menu/gameLogo.ini rolls its bands
// from one to the other).
constexpr float kLogoPostWidth = 22;

// A dusk sky over rolling hills with a round sun: the studio card.
void DrawStudioCard(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(Rect(0, 0, w, h), Vertical(Color(0x1B2A4A), Color(0xE8905A), 0, h * 0.7f));
    c.Fill(Ellipse(w * 0.5f, h * 0.55f, h * 0.16f, h * 0.16f),
        Lit(Color(0xFFD27A), w * 0.5f, h * 0.55f, h * 0.16f));
    c.Fill(Polygon({0, h * 0.72f, w * 0.3f, h * 0.62f, w * 0.6f, h * 0.7f, w, h * 0.6f, w, h, 0, h}),
        Vertical(Color(0x3C6B2E), Color(0x1E3A17), h * 0.6f, h));
    // Three huts standing on the ridge.
    for (int i = 0; i < 3; ++i) {
        const float x = w * (0.35f + 0.12f * static_cast<float>(i));
        const float y = h * 0.68f - 6.0f * static_cast<float>(i);
        c.Fill(Rect(x - 22, y - 30, x + 22, y), Color(0x6B4A2B));
        c.Fill(Polygon({x - 30, y - 28, x, y - 56, x + 30, y - 28}), Color(0xB8863B));
    }
}

// One frame of the title sequence: a band of light sweeping across a wooden sign.
void DrawTitleFrame(cCanvas& c, int frame, int frames)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    c.Fill(RoundRect(8, 8, w - 8, h - 8, 24),
        Grain(Vertical(Color(0xA8743A), Color(0x6B4420), 8, h - 8), 0.08f, 77));
    c.Fill(RoundRect(24, 24, w - 24, h - 24, 16), Color(0x000000, 0.18f));
    const float t = static_cast<float>(frame) / static_cast<float>(frames - 1);
    const float sweep = -w * 0.2f + t * w * 1.4f;
    c.Fill(Polygon({sweep - 40, 24, sweep + 20, 24, sweep - 20, h - 24, sweep - 80, h - 24}),
        Color(0xFFF2C0, 0.35f + 0.25f * std::sin(t * kPi)));
    for (int i = 0; i < 5; ++i) {
        const float x = w * (0.22f + 0.14f * static_cast<float>(i));
        c.Fill(Ellipse(x, h * 0.5f, 26, 34), Lit(Color(0xF0E0B0), x, h * 0.5f, 34));
    }
}

// The loading screens' title: a wooden sign with five round stones on it, hung between two posts
// under an open sky, transparent around. The smoke and cloud bands roll from post to post and are
// drawn behind the sign, so the posts hide where the bands end at the sign's sides.
void DrawGameLogoFront(cCanvas& c)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    const float top = h * 0.5f;
    for (float x : {0.0f, w - kLogoPostWidth}) {
        c.Fill(RoundRect(x, 0, x + kLogoPostWidth, h, 6),
            Grain(Vertical(Color(0x8A5A2C), Color(0x5A3A1C), 0, h), 0.1f, 83));
    }
    c.Fill(RoundRect(kLogoPostWidth - 6, top, w - kLogoPostWidth + 6, h - 10, 22),
        Grain(Vertical(Color(0xB07A3C), Color(0x6B4420), top, h - 10), 0.08f, 91));
    for (int i = 0; i < 5; ++i) {
        const float x = w * (0.2f + 0.15f * static_cast<float>(i));
        c.Fill(Ellipse(x, h * 0.73f, 24, 26), Lit(Color(0xF0E0B0), x, h * 0.73f, 26));
    }
    // A chimney at the left, where the smoke band rises behind the sign.
    c.Fill(Rect(44, h * 0.28f, 74, top + 4), Color(0x7A6A5A));
    c.Outline(Color(0x2A1A0A, 0.8f), 2);
}

// A band that tiles sideways: soft puffs whose right edge meets the left edge. They fade out
// toward the band's top and bottom rows, which are clear, so the band shows no straight edge
// above or below wherever it rolls.
void DrawTilingPuffs(cCanvas& c, int hex, float alpha, int puffs, uint32_t seed)
{
    const float w = static_cast<float>(c.Width());
    const float h = static_cast<float>(c.Height());
    for (int i = 0; i < puffs; ++i) {
        const float x = w * (static_cast<float>(i) + 0.5f) / static_cast<float>(puffs);
        const float y = h * (0.35f + 0.3f * Hash(i, 0, seed));
        const float r = h * (0.2f + 0.12f * Hash(i, 1, seed));
        for (float shift : {-w, 0.0f, w}) {
            c.Fill(Ellipse(x + shift, y, r * 1.6f, r), Color(hex, alpha));
        }
    }
    for (int y = 0; y < c.Height(); ++y) {
        const float edge = std::min(static_cast<float>(y), h - 1 - static_cast<float>(y)) / (h * 0.3f);
        const float fade = Smooth(std::min(edge, 1.0f));
        for (int x = 0; x < c.Width(); ++x) {
            c.At(x, y).a *= fade;
        }
    }
}

} // namespace

bool GenerateLogos(cOutput& out)
{
    bool ok = true;
    cCanvas studio(1024, 768);
    DrawStudioCard(studio);
    ok = out.Write("logo/studio.jpg", EncodeJpeg(studio, 88)) && ok;
    constexpr int kFrames = 8;
    // The logo screen draws each frame at the screen's top-left corner at its natural size, with
    // its background colour only behind the image: a frame fills the screen, its sign centred on
    // the colour that "data/logo/logo.ini" names (bg_r, bg_g, bg_b = 20, 12, 6).
    constexpr int kTitleBackground = 0x140C06;
    for (int f = 0; f < kFrames; ++f) {
        cCanvas sign(640, 320);
        DrawTitleFrame(sign, f, kFrames);
        cCanvas frame(1024, 768);
        frame.Fill(Rect(0, 0, 1024, 768), Color(kTitleBackground));
        frame.Draw(sign, (1024 - sign.Width()) / 2, (768 - sign.Height()) / 2);
        char path[64];
        std::snprintf(path, sizeof path, "logo/title%02d.jpg", f + 1);
        ok = out.Write(path, EncodeJpeg(frame, 88)) && ok;
    }
    cCanvas front(480, 200);
    DrawGameLogoFront(front);
    ok = WriteImage(out, "menu/gameLogo_front.png", front, false) && ok;
    // A rolling band draws its picture in at most two pieces, so each picture is at least as wide
    // as the logo, or a gap opens between the pieces as it rolls.
    cCanvas smoke(512, 120);
    DrawTilingPuffs(smoke, 0xD8D8D0, 0.45f, 8, 17);
    ok = WriteImage(out, "menu/gameLogo_smoke.png", smoke, false) && ok;
    cCanvas clouds(512, 90);
    DrawTilingPuffs(clouds, 0xFFFFFF, 0.7f, 5, 29);
    ok = WriteImage(out, "menu/gameLogo_clouds.png", clouds, false) && ok;
    return ok;
}

} // namespace datagen
