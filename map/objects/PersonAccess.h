#pragma once

namespace Map {

class cPerson;

// The worker of that id on the running level's map, or null (no map, no object, not a worker).
cPerson* FindPerson(int workerId);

// Installs the running operations' access to the workers of the level map (Game::WorkerAccess);
// it lives for the program and finds each worker on the map at every call. app/Wiring calls it.
void InstallPersonAccess();

} // namespace Map
