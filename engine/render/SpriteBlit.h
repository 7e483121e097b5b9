#pragma once

#include "engine/render/Renderer.h"

class CSprite;
class CTexture;

// The sprite blitters: a rectangle of a sprite's frame drawn at its own size or scaled, mirrored on a
// negative size, tinted or shaded per corner, cut to the clip rectangle, the frame picked from an
// animation time in ms. Corner colours run top-left, top-right, bottom-right, bottom-left.

// Per channel: from + ((n x (to - from)) >> 8), n being t x 256 to the nearest integer.
PackedColor PackedColorLerp(PackedColor from, PackedColor to, float t);

void grDrawSprite(int x, int y, const CSprite* sprite, int time);
void grDrawGlyph(int x, int y, int w, int h, const CSprite* sprite, int sx, int sy, int time);
void grDrawSpriteScaled(
    int x, int y, int w, int h, const CSprite* sprite, int sx, int sy, int sw, int sh, int time);
void grDrawSpriteColor(RenderMode mode, int x, int y, const CSprite* sprite, PackedColor color, int time);
void grDrawSpritePart(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
    PackedColor color, int time);
void grDrawSpriteRect(RenderMode mode, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
    int sw, int sh, PackedColor color, int time);
// Float destination with four diffuse and four specular corner colours; nothing when abs(w) or abs(h)
// is below 1. Piece edges stay fractional.
void grDrawSpriteGradient(RenderMode mode, float x, float y, float w, float h, const CSprite* sprite, int sx,
    int sy, int sw, int sh, const PackedColor diffuse[4], const PackedColor specular[4], int time);
// As the gradient form, with a texture on stage 1 whose coordinates run from (tx, ty) at the top-left
// corner to (tx + tw, ty + th) at the bottom-right in texture units; nothing without a texture.
void grDrawSpriteLayered(RenderMode mode, float x, float y, float w, float h, const CSprite* sprite, int sx,
    int sy, int sw, int sh, const CTexture* texture, float tx, float ty, float tw, float th,
    const PackedColor diffuse[4], const PackedColor specular[4], int time);
// A free quadrilateral, not clipped: corner i gets point i (x, y), texture point i (u, v, source pixels
// within the frame) and colours i; drawn as the strip 0, 1, 3, 2.
void grDrawQuad(RenderMode mode, const float points[8], const CSprite* sprite, const float texturePoints[8],
    const PackedColor diffuse[4], const PackedColor specular[4], int time);
