#pragma once

// Preloads every section of a sprite list (such as "data/fonts/fonts.ini"), in file order: "name" the
// image, "alpha" the alpha image, "font" non-zero for a font with its glyph table, "length" frames and
// "time" ms of the animation. The objects are registered under the section names without searching
// the registry first and keep their one reference until exit.
void grLoadSpriteList(const char* iniPath);
