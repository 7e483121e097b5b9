/*
 * Feeds the clock and score widgets from the game model. An update takes the model's score as the
 * target, moves the shown score one step toward it, then writes the clock and the rounded score
 * into children found by name. The phase colours are static, so panels share what the last Load
 * read. With no model the texts stay as they were.
 */
#include "interface/GameTimeInterface.h"

#include "core/ui/WindowBuilders.h"
#include "core/util/Geometry.h"
#include "engine/ini/Ini.h"
#include "game/GameModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Interface {

PackedColor UIGameTimeInterface::BonusTimeColor;
PackedColor UIGameTimeInterface::NormalTimeColor;
PackedColor UIGameTimeInterface::DarkTimeColor;

namespace {

PackedColor ReadColor(const char* file, const char* section)
{
    // A missing key counts as 0. The mask keeps a channel within its 8 bits, so 256 becomes 0
    // instead of spilling into the next channel.
    const uint32_t a = static_cast<uint32_t>(iniGetInt(file, section, "a", 0)) & 0xFF;
    const uint32_t r = static_cast<uint32_t>(iniGetInt(file, section, "r", 0)) & 0xFF;
    const uint32_t g = static_cast<uint32_t>(iniGetInt(file, section, "g", 0)) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(iniGetInt(file, section, "b", 0)) & 0xFF;
    return PackedColor::FromArgb(a << 24 | r << 16 | g << 8 | b);
}

} // namespace

void FormatClock(char (&out)[16], int ms)
{
    // Milliseconds short of a full second are dropped: 125500 gives 2 minutes and 125 - 120 = 5
    // seconds, "02:05".
    const int minutes = ms / 60000;
    const int seconds = ms / 1000 - minutes * 60;
    snprintf(out, sizeof out, "%02d:%02d", minutes, seconds);
}

float ScoreStep(float shown, float target)
{
    // The gap loses its fraction first: 57.9 counts as 57, a tenth is 5.7 and the step is 6.
    const int gap = static_cast<int>(std::fabs(shown - target));
    const float tenth = std::nearbyint(static_cast<float>(gap) / 10.0f);
    return std::max(1.0f, tenth);
}

void UIGameTimeInterface::Load(const char* file, const char*)
{
    for (const char* child : {"TimeNum", "Scores", "ScoresNum"}) {
        CreateChildWidget(file, child, this, true);
    }
    BonusTimeColor = ReadColor(file, "BonusTimeColor");
    NormalTimeColor = ReadColor(file, "NormalTimeColor");
    DarkTimeColor = ReadColor(file, "DarkTimeColor");
}

int UIGameTimeInterface::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    FocusChildAt(lparam);
    return UIWnd::OnMouseMove(keys, lparam);
}

void UIGameTimeInterface::ResetScore()
{
    shownScore = 0.0f;
    targetScore = 0.0f;
    scoreStep = 0.0f;
}

int UIGameTimeInterface::Update(int ms)
{
    const Game::cGameModel* model = Game::GameModel;
    if (model) {
        targetScore = static_cast<float>(model->Score());
        // The step comes from the gap still left, so the count slows near its target; it does not
        // depend on ms.
        scoreStep = ScoreStep(shownScore, targetScore);
        MoveTowards(shownScore, targetScore, scoreStep);

        if (UIWnd* time = FindChild("TimeNum")) {
            char clockText[16];
            FormatClock(clockText, model->clock.value);
            time->SetTextA(clockText);
            switch (model->clockPhase) {
            case Game::CLOCK_BONUS_TIME:
                time->SetColor(BonusTimeColor);
                break;
            case Game::CLOCK_LEVEL_TIME:
                time->SetColor(NormalTimeColor);
                break;
            case Game::CLOCK_DARKNESS:
                time->SetColor(DarkTimeColor);
                break;
            // Another phase keeps the colour set last.
            default:
                break;
            }
        }
        if (UIWnd* score = FindChild("ScoresNum")) {
            score->SetTextF("%d", static_cast<int>(std::lrint(shownScore)));
        }
    }
    return UIWnd::Update(ms);
}

} // namespace Interface
