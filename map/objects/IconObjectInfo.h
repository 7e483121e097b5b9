#pragma once

#include "core/util/Timer.h"
#include "map/HintPopups.h"
#include "map/Object.h"

namespace Map {
class cSubjectObject;
}

namespace Icon {

// The popup of an orderable object while the mouse rests on it: after a short wait it fades in
// over the object, filled with the parent's name, state, cost and yield, its running operation or
// the reason an order cannot be carried out, and fades out when the mouse leaves. It draws the
// program's one shared hint window, which it does not own, and keeps it on the screen. Its bound
// size is the popup's half width and its last height.
class cObjectInfo : public Map::cObject {
public:
    static constexpr int kShowDelayMs = 300;
    static constexpr int kFadeMs = 300;
    static constexpr float kFadeRate = 0.85f; // alpha per ms
    static constexpr int kRefusalDelayMs = 1000;
    // Below this the fade-out's end hides the popup.
    static constexpr float kHiddenAlpha = 10.0f;

    explicit cObjectInfo(Map::cHintWindow* hintWindow = nullptr);

    Map::cObject* Clone() const override;
    void SetHidden(bool hidden) override;
    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;

    void FadeIn();
    // With delay the popup first stays fully shown for a second.
    void FadeOut(bool delay);
    // What the popup shows at the point with the alpha; false when there is nothing to show (no
    // map, no subject parent, no workers controller or no window).
    virtual bool FillHint(IntPoint point, int alpha, Map::HintContent& out);
    // The popup's bottom centre for the object's point, kept on a 1024-pixel-wide screen: the
    // half width and height are the popup's, nearTop says whether it was pushed down from the top.
    static IntPoint ClampToScreen(IntPoint point, int halfWidth, int height, bool& nearTop);

    Map::cHintWindow* window = nullptr;
    Timer delay{0, kShowDelayMs, Timer::kStopped};
    Interpolator fade;
    uint8_t fadingOut = 0;
    uint8_t nearTop = 0;

protected:
    // The parent, when it is a subject object on the main map.
    Map::cSubjectObject* ParentSubject() const;
    // The content's first part, common to both popups: the point, alpha and size.
    void BeginContent(IntPoint point, int alpha, Map::HintContent& out) const;
    // An order is pending on a parent that needs workers and no path leads from the barn to it.
    static bool LacksPath(Map::cSubjectObject& parent);
    void CopyPopupTo(cObjectInfo& copy) const;
};

} // namespace Icon
