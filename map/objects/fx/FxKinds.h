#pragma once

namespace Map {

// Weather, strikes and ambient life: rain, snow, rain-drop areas, thunder bolts, meteors, birds,
// flies, caustics and flying messages.
void RegisterFxKinds();

} // namespace Map
