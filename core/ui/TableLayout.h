#pragma once

#include "core/ui/Layout.h"

namespace Core {

// Arranges the windows it is handed in columns; it draws nothing.
//
// Layout 2 fills columns of `rows` windows from right to left. Any other layout goes from the left:
// a window whose list index is a multiple of `rows` has the next one below it, any other window
// has the next one start a new column; rows 2 gives columns of two, rows 3 gives columns of
// two, one, two, one...
class UITableLayout : public UILayout {
public:
    static constexpr int kRightToLeft = 2;

    void Load(const char* file, const char* section) override;
    // Rows below 1 count as 1.
    void Arrange() override;

    int stepX = 0; // between columns
    int stepY = 0; // between rows
    int rows = 0; // windows per column
    int layout = 1;
};

} // namespace Core
