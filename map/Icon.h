#pragma once

#include "map/Object.h"

namespace Map {

// A plain clickable icon child: hidden until its parent shows it; a click asks the parent to
// act through the icon action event.
class cIcon : public cObject {
public:
    cIcon();

    cObject* Clone() const override;
    // Posts the icon action (typeKey = the icon's subType key, valueB = the argument) unless
    // hidden; never queues an operation itself.
    bool RequestOperation(bool byPlayer) override;
};

} // namespace Map
