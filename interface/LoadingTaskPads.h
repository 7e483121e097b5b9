#pragma once

class UIWnd;

namespace Task {

// The level-loading screen's pads: one per task of the level's list that is not hidden, built
// from the loading screen's layout, owned by owner and handed to box to arrange. Nothing while the
// interface is not ready, without a task list, an owner or a box.
void AddLoadingTaskPads(UIWnd* owner, UIWnd* box);

} // namespace Task
