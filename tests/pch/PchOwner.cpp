// Compiles nothing of its own: it is the target that builds the test programs' precompiled
// headers, so that their compiles wait for this file alone and not for a linked test program.
