#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// What of "profile.ini" the game reads: the sections it may select (by name, as written) and the
// keys in them.
struct ProfileFileFilter {
    std::function<bool(std::string_view section)> section;
    std::function<bool(std::string_view section, std::string_view key)> key;
};

// An honest "profile.ini" holds a few kilobytes a player; a damaged or swollen one would be kept in
// memory and rewritten whole at every save. When the file is larger than maxBytes it is rewritten
// once with the lines the filter accepts, read as the ini layer reads them (the first section of
// each name, the first line of each key in it, lines longer than any value the game writes left
// out), in one save, and gerr.log says so. The file is read in pieces, never whole.
// True when it was rewritten.
bool profBoundPlayerFile(size_t maxBytes, const ProfileFileFilter& keep);
