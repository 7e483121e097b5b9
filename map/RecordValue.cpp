#include "map/RecordValue.h"

#include "engine/util/FileValue.h"
#include "map/Object.h"

#include <string>

namespace Map {

namespace {

std::string Source(const cObject& object)
{
    return "map object \"" + std::string(object.name.c_str()) + "\"";
}

} // namespace

int BoundedField(const cObject& object, const char* field, int value, int minimum, int maximum)
{
    if (value >= minimum && value <= maximum) {
        return value;
    }
    return BoundedValue(Source(object), field, value, minimum, maximum);
}

float BoundedField(const cObject& object, const char* field, float value, float minimum, float maximum)
{
    if (value >= minimum && value <= maximum) {
        return value;
    }
    return BoundedValue(Source(object), field, value, minimum, maximum);
}

void BoundOffset(const cObject& object, const char* field, int& value)
{
    value = BoundedField(object, field, value, -kMaxMapOffset, kMaxMapOffset);
}

void BoundSize(const cObject& object, const char* field, int& value)
{
    value = BoundedField(object, field, value, 0, kMaxMapOffset);
}

void BoundAmount(const cObject& object, const char* field, int& value)
{
    value = BoundedField(object, field, value, 0, kMaxAmount);
}

void BoundPeriod(const cObject& object, const char* field, int& value)
{
    value = BoundedField(object, field, value, 0, kMaxPeriodMs);
}

} // namespace Map
