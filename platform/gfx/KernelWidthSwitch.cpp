/*
 * Turns the text of an environment variable into a cap on the kernels' vector width.
 * ApplyKernelWidthFromEnvironment reads the value, ParseKernelWidth matches it against a table of
 * names, and LimitKernelWidth is called just when a name matched.
 */
#include "platform/gfx/KernelWidthSwitch.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace gfx::soft {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower takes an int in the range of unsigned char, or EOF; a negative char passed
        // without the cast would be undefined behaviour.
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<KernelWidth> ParseKernelWidth(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, KernelWidth>, 3> kNames{{
        {"sse2", KernelWidth::Sse2},
        {"avx2", KernelWidth::Avx2},
        {"avx512", KernelWidth::Avx512},
    }};
    for (const auto& [name, width] : kNames) {
        if (SameIgnoringCase(text, name)) {
            return width;
        }
    }
    return std::nullopt;
}

KernelWidthSwitch ApplyKernelWidthFromEnvironment()
{
    const char* value = std::getenv(kKernelWidthVariable);
    if (!value || !*value) {
        return KernelWidthSwitch::Absent;
    }
    std::optional<KernelWidth> width = ParseKernelWidth(value);
    if (!width) {
        return KernelWidthSwitch::Invalid;
    }
    LimitKernelWidth(*width);
    return KernelWidthSwitch::Applied;
}

} // namespace gfx::soft
