#pragma once

// The distance the level's workers walked: every walking worker adds its speed per step. Reset to
// 0 when a level begins; the game model reads it for the level statistics.
extern float WorkerWalkTotal;
