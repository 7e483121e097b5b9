#pragma once

#include <cstdint>

class cAllocator;

namespace Game {

// A map from names (case-sensitive byte strings) to int32 values, kept as a character tree: every
// level is a chain of siblings, and the root is a sentinel with character 0 whose sibling link
// heads the chain of first characters.
class CharTrie {
public:
    struct Node {
        int32_t value;
        Node* sibling;
        Node* child;
        char character;
        uint8_t set; // 1 when a name ends here
    };

    // Nodes come from the allocator when one is given, else from the heap.
    explicit CharTrie(cAllocator* allocator = nullptr);
    ~CharTrie();
    CharTrie(const CharTrie&) = delete;
    CharTrie& operator=(const CharTrie&) = delete;

    // Stores the value under the name, overwriting an earlier one. Null or empty names are
    // ignored.
    void Add(const char* name, int value);
    // The node of the name's last character, or null. A prefix of a stored name gives a node
    // whose set flag is 0.
    const Node* Find(const char* name) const;
    // The stored value, or the fallback when the name has no entry.
    int ValueOf(const char* name, int fallback) const;
    // Frees every node; the root is null afterwards.
    void Clear();

    const Node* Root() const { return root_; }

private:
    Node* NewNode(char character);
    void FreeNode(Node* node);
    // Hangs the rest of the name below the node as a chain of first children and marks its end.
    void AddTail(Node* node, const char* rest, int value);

    Node* root_ = nullptr;
    cAllocator* allocator_ = nullptr;
};

} // namespace Game
