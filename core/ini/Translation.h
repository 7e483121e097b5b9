#pragma once

// The text of a key of "data/translation.ini": its "_CASE" variant (key + "_CASE") when that
// entry exists and is not empty, else the key's own text, empty when absent. A key too long to
// compose its variant (99 characters with the suffix) is looked up plainly, and logged. The text
// stays valid for the next three ini reads.
const char16_t* GetTranslation(const char* key);
