#pragma once

// Scripted runs (the "screenshot" entry of the scripted input) save what the last frame showed:
// the back buffer after its present, as a PNG file. False without a device or when the file cannot
// be written.
bool grSaveScreenshot(const char* path);
