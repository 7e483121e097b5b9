#pragma once

// The program's millisecond timer over the platform clock (monotonic, or the settable clock of
// headless runs). Readable from every thread once tmInit has run.

void tmInit();
void tmDone();
// Milliseconds since tmInit.
float tmGetTime();
// Milliseconds since the previous tmGetDelta (the first call: since tmInit). Main thread only.
float tmGetDelta();
