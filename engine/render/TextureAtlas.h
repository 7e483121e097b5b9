#pragma once

#include "engine/render/Renderer.h"

class CSprite;

// Places w x h pixels of the sprite's image, from (sx, sy), into pages of that format: in one piece
// when both sides are at most 256, else cut into 256 x 256 tiles row by row. Pages are scanned in
// registry order, first fit; a new page is made when none has room. False when the sprite ran out of
// pieces (logged) or the size is empty.
bool grPlaceInAtlas(CSprite* sprite, const TextureFormat& format, int sx, int sy, int w, int h);
