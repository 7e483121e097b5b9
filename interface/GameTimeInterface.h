#pragma once

#include "engine/ui/Wnd.h"
#include "engine/util/PackedColor.h"

namespace Interface {

// The clock and score panel: the level clock as MM:SS in the colour of its phase, and the score,
// which eases toward the model's score instead of jumping.
class UIGameTimeInterface : public UIWnd {
public:
    // TimeNum, Scores and ScoresNum (moved by the panel's position) and the three phase colours.
    void Load(const char* file, const char* section) override;
    int OnMouseMove(int keys, int lparam) override;
    int Update(int ms) override;

    // The level's start puts the score display back to 0.
    void ResetScore();

    float shownScore = 0.0f;
    float targetScore = 0.0f;
    float scoreStep = 0.0f;

    static PackedColor BonusTimeColor;
    static PackedColor NormalTimeColor;
    static PackedColor DarkTimeColor;
};

// "%02d:%02d" of the whole minutes and the seconds left over of a clock value in ms.
void FormatClock(char (&out)[16], int ms);
// The step the shown score takes toward the target: a tenth of the whole gap, taken to the nearest
// integer (halves to even), at least 1.
float ScoreStep(float shown, float target);

} // namespace Interface
