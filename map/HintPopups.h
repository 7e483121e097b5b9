#pragma once

namespace Map {

class cObject;

// The hint popups belong to the in-level interface, built above the map: the program-wide hint
// window that the factory owns and hands to the hint icons it creates, and the fade of a hint
// icon's popup child. app/ hands the interface's side down at start-up.
class cHintPopups {
public:
    virtual ~cHintPopups() = default;

    // Created and loaded from "data/hint/hint.ini" section "Main"; null when there is none. The
    // factory asks on the loading thread: a window is made under the render lock.
    virtual void* CreateWindow() = 0;
    virtual void DestroyWindow(void* window) = 0;
    // Fades the child out (after a 1000 ms delay with delay set) and returns true when the child
    // is a hint popup object; false leaves the child to the caller.
    virtual bool FadeOut(cObject* hintChild, bool delay) = 0;
};

// Null takes the popups back: until they are handed down there are none.
void SetHintPopups(cHintPopups* popups);
cHintPopups& HintPopups();

} // namespace Map
