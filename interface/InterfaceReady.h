#pragma once

namespace Interface {

// True while the in-level interface exists (from its start-up stage to shutdown); task pads are
// built only then.
extern bool IsReady;

} // namespace Interface
