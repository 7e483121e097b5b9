#pragma once

#include "engine/util/Point.h"

namespace FxManager {

// A totem as the walking fire sees it. The totems are map objects; the effects know them only
// through this.
class cFireTotem {
public:
    virtual int FireTotemId() const = 0;
    // Where its fire burns: the rounded effect offset plus the rounded position.
    virtual IntPoint FirePoint() const = 0;
    virtual int GetFireStage() const = 0;
    virtual void SetFireStage(int stage) = 0;

protected:
    ~cFireTotem() = default;
};

// Finds the totems of the running level by object id; the map registers one at start-up.
class cFireTotemLookup {
public:
    // Null for an id that names nothing, or no totem.
    virtual cFireTotem* FindFireTotem(int objectId) = 0;

protected:
    ~cFireTotemLookup() = default;
};

// Null: no totem is found (every registered id is skipped).
void SetFireTotemLookup(cFireTotemLookup* lookup);
cFireTotem* FindFireTotem(int objectId);

} // namespace FxManager
