#pragma once

#include "game/LevelParts.h"

namespace Interface {

// The in-level interface as the level's lifecycle sees it: the root's observer part, and at the
// level's start the task pads built and the score display set back to 0.
class cLevelInterfacePart : public Game::cLevelInterface {
public:
    Game::cObserver* Observer() override;
    void BeforeModelStart(int level, bool expert) override;
};

// True from Init to Shutdown.
bool Exists();
// Empties the root's "TaskInterface" child (a level ends).
void ClearTaskInterface();

} // namespace Interface
