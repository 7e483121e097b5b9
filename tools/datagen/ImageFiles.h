#pragma once

#include "tools/datagen/Canvas.h"
#include "tools/datagen/Output.h"

namespace datagen {

// 8-bit channel value of a 0..1 float, to the nearest step.
uint8_t ToByte(float v);

// PNG without time or text chunks, so equal pixels give equal bytes. With alpha the image is
// RGBA, otherwise RGB (transparency then comes from a separate alpha image).
Bytes EncodePng(const cCanvas& canvas, bool withAlpha);

// Uncompressed true-colour TGA, top row first (32 bits keep the alpha channel).
Bytes EncodeTga(const cCanvas& canvas, int bitsPerPixel);
// 8-bit grey TGA of the canvas's alpha: the separate alpha image the sprite loader looks for.
Bytes EncodeAlphaTga(const cCanvas& canvas);

// The file name of a sprite's separate alpha image: the folder, "_", the name with extension tga.
std::string AlphaPathFor(const std::string& imagePath);

// Writes a sprite image in the form its extension asks for. A PNG is written as RGB with the
// separate alpha image beside it when separateAlpha is set, else as RGBA; a TGA as 32 bits with
// its own alpha, or as 24 bits with the separate alpha image.
bool WriteImage(cOutput& out, const std::string& path, const cCanvas& canvas, bool separateAlpha);

// Baseline JPEG of the canvas's colour (alpha ignored), for the large opaque map backgrounds.
Bytes EncodeJpeg(const cCanvas& canvas, int quality);

} // namespace datagen
