#pragma once

#include <cstdint>

// The 32-bit key by which names of types, subtypes, tags, animations and tasks are stored and
// compared: MurmurHash2 with seed 12345. Case-sensitive. Everything is constexpr so modules can
// keep the keys they test as compile-time constants, free of static-initialisation order.
using NameKey = uint32_t;

constexpr NameKey MakeNameKey(const char* text, int length)
{
    constexpr uint32_t m = 0x5bd1e995u;
    constexpr int r = 24;
    uint32_t h = 12345u ^ static_cast<uint32_t>(length);
    int i = 0;
    for (; i + 4 <= length; i += 4) {
        uint32_t k = static_cast<uint32_t>(static_cast<unsigned char>(text[i]))
            | static_cast<uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8
            | static_cast<uint32_t>(static_cast<unsigned char>(text[i + 2])) << 16
            | static_cast<uint32_t>(static_cast<unsigned char>(text[i + 3])) << 24;
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
    }
    switch (length - i) {
    case 3:
        h ^= static_cast<uint32_t>(static_cast<unsigned char>(text[i + 2])) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8;
        [[fallthrough]];
    case 1:
        h ^= static_cast<uint32_t>(static_cast<unsigned char>(text[i]));
        h *= m;
        break;
    default:
        break;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

// 0 for a null or empty name, else the key of its bytes without the terminator.
constexpr NameKey NameKeyOf(const char* text)
{
    if (!text || !*text) {
        return 0;
    }
    int length = 0;
    while (text[length]) {
        ++length;
    }
    return MakeNameKey(text, length);
}
