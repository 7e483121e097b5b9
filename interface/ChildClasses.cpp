#include "interface/ChildClasses.h"

namespace Interface {

namespace {

ChildClasses& Table()
{
    static ChildClasses classes;
    return classes;
}

} // namespace

void SetChildClasses(const ChildClasses& classes)
{
    Table() = classes;
}

const ChildClasses& GetChildClasses()
{
    return Table();
}

} // namespace Interface
