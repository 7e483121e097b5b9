#pragma once

#include "core/ui/Layout.h"

namespace Core {

// Lines up the windows it is handed in a row or a column. Of all it holds it draws only its own
// bounds, in bounds display.
class UIBoxLayout : public UILayout {
public:
    enum Orient { kHorizontal = 0, kVertical = 1 };

    void Load(const char* file, const char* section) override;
    int Draw() override;
    void Arrange() override;

    int orient = kHorizontal;
    int layout = 0; // 0 centred row, 1 row from the left or column from the top
    int step = 0; // pixels between windows
};

} // namespace Core
