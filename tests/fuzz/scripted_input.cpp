// The scripted-input reader takes a file named by the environment: any bytes must parse or be
// refused cleanly, and a parsed script must deliver exactly its entries.
#include "platform/ScriptedInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::ScriptedInput script;
    std::string error;
    std::string text(reinterpret_cast<const char*>(data), size);
    bool parsed = script.Parse(text, &error);
    if (!parsed && !script.Empty()) {
        std::abort();
    }
    std::vector<plat::Message> out;
    script.Start(0);
    script.TakeDue(UINT64_MAX, UINT32_MAX, out);
    if (!script.Empty()) {
        std::abort();
    }
    return 0;
}
