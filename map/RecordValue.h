#pragma once

namespace Map {

class cObject;

// A field of a map object's record (map.bin, map.ini or a level save) held to minimum..maximum:
// one outside is clamped and logged under the object's type and name, as data read from a file is.
int BoundedField(const cObject& object, const char* field, int value, int minimum, int maximum);
float BoundedField(const cObject& object, const char* field, float value, float minimum, float maximum);

} // namespace Map
