/*
 * Supplies the do-nothing effects that answer until a real implementation is installed, and the
 * switch between the two. Callers reach the effects through Effects(), which follows one pointer,
 * and SetEffects redirects that pointer. Methods that must return something give an answer that
 * lets the game carry on: no copy, no running show, all fires burning in full.
 */
#include "effects/Effects.h"

#include "core/debug/NotBuilt.h"

namespace FxManager {

namespace {

cEffects ownEffects;
// Never null: it starts at the built-in instance and SetEffects puts that back for null, so
// Effects() can dereference it unchecked.
cEffects* current = &ownEffects;

} // namespace

void cEffects::CreateEffects()
{
    LogNotBuilt("The named effects");
}

void cEffects::DestroyEffects()
{
    LogNotBuilt("The named effects");
}

void cEffects::CreateWeatherTemplates()
{
    LogNotBuilt("The weather particles");
}

void cEffects::DestroyWeatherTemplates()
{
    LogNotBuilt("The weather particles");
}

void cEffects::Update(float)
{
    LogNotBuilt("The named effects");
}

void cEffects::Draw()
{
    LogNotBuilt("The named effects");
}

cSimpleEffect* cEffects::CopyNamed(const char*)
{
    LogNotBuilt("The named effects");
    // Callers must be ready for null here, as they are for an unknown name.
    return nullptr;
}

void cEffects::Update(cSimpleEffect*, float)
{
    LogNotBuilt("The attached effects");
}

void cEffects::Draw(cSimpleEffect*)
{
    LogNotBuilt("The attached effects");
}

void cEffects::FireAt(cSimpleEffect*, float, float)
{
    LogNotBuilt("The attached effects");
}

void cEffects::MoveTo(cSimpleEffect*, float, float)
{
    LogNotBuilt("The attached effects");
}

void cEffects::Stop(cSimpleEffect*, bool)
{
    LogNotBuilt("The attached effects");
}

cSimpleEffect* cEffects::CopyNamedForWindow(const char*)
{
    LogNotBuilt("The named effects");
    return nullptr;
}

void cEffects::Destroy(cSimpleEffect*)
{
    // Nothing is deleted, which matches the copy methods above: they hand out only null.
    LogNotBuilt("The attached effects");
}

void cEffects::LaunchFireworks()
{
    LogNotBuilt("Fireworks");
}

bool cEffects::FireworksRunning()
{
    LogNotBuilt("Fireworks");
    // False, so that whatever waits for the show to finish is not held up.
    return false;
}

// Without the walking fire no totem is registered on it, and all of none burn.
bool cEffects::AllTotemsAtFullFire()
{
    LogNotBuilt("The totems' fire");
    return true;
}

void cEffects::FireTotemWalkingFire(IntPoint)
{
    LogNotBuilt("The totems' walking fire");
}

void cEffects::AddTotemToWalkingFire(int, FloatPoint)
{
    LogNotBuilt("The totems' walking fire");
}

// No fire is ever copied until the effects are built; one that came from elsewhere burns in full
// rather than hold the level's end forever.
int cEffects::TotemFireStage(cSimpleEffect*)
{
    LogNotBuilt("The totems' fire");
    return kTotemFullFireStage;
}

void cEffects::SetTotemFireStage(cSimpleEffect*, int)
{
    LogNotBuilt("The totems' fire");
}

void cEffects::ReleaseLevelEffects()
{
    LogNotBuilt("The totems' walking fire");
}

void cEffects::FireNamedAt(const char*, IntPoint)
{
    LogNotBuilt("The named effects played in place");
}

void cEffects::DrawTaskFlights()
{
    LogNotBuilt("Task flights");
}

void cEffects::LaunchTaskFlight(IntPoint, IntPoint)
{
    LogNotBuilt("Task flights");
}

cEffects& Effects()
{
    return *current;
}

void SetEffects(cEffects* effects)
{
    // Only the pointer is kept, with no ownership taken. The object passed in must outlive its
    // use, and passing null before it is destroyed brings the built-in one back.
    current = effects ? effects : &ownEffects;
}

} // namespace FxManager
