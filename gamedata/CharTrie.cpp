/*
 * Stores names one character per node, so names with a common beginning share nodes. Add and Find
 * walk alike: along the siblings until the character matches, then down to the child for the next
 * character. Adding "cow" and then "cat" shares the c, and a becomes a sibling of o with t below
 * it. Clear frees the nodes, and the tree can be filled again afterwards.
 */
#include "gamedata/CharTrie.h"

#include "core/containers/HeapArray.h"
#include "core/memory/Allocator.h"

#include <new>

namespace Game {

CharTrie::CharTrie(cAllocator* allocator)
    : allocator_(allocator)
{
}

CharTrie::~CharTrie()
{
    Clear();
}

CharTrie::Node* CharTrie::NewNode(char character)
{
    void* memory = allocator_ ? allocator_->Alloc(static_cast<int>(sizeof(Node)))
                              : ::operator new(sizeof(Node), std::nothrow);
    if (!memory) {
        return nullptr;
    }
    // The empty braces zero the links and the set flag, which the walks and ValueOf rely on.
    Node* node = new (memory) Node{};
    node->character = character;
    return node;
}

void CharTrie::FreeNode(Node* node)
{
    if (allocator_) {
        allocator_->Free(node);
    } else {
        ::operator delete(node);
    }
}

// An empty rest marks the given node itself. If memory runs out midway, the nodes made so far stay
// in the tree without a set flag, so the name has no value.
void CharTrie::AddTail(Node* node, const char* rest, int value)
{
    for (; *rest; ++rest) {
        Node* child = NewNode(*rest);
        if (!child) {
            return;
        }
        node->child = child;
        node = child;
    }
    node->value = value;
    node->set = 1;
}

void CharTrie::Add(const char* name, int value)
{
    if (!name || !*name) {
        return;
    }
    if (!root_) {
        root_ = NewNode(0);
        if (!root_) {
            return;
        }
    }
    Node* chain = root_;
    for (const char* p = name;; ++p) {
        Node* last = nullptr;
        Node* node = chain;
        while (node && node->character != *p) {
            last = node;
            node = node->sibling;
        }
        if (!node) {
            node = NewNode(*p);
            if (!node) {
                return;
            }
            // last is not null here: each chain has a first node, and the root's character 0
            // matches no character of a name, so at least one node was passed.
            last->sibling = node;
            AddTail(node, p + 1, value);
            return;
        }
        if (!p[1]) {
            node->value = value;
            node->set = 1;
            return;
        }
        // The name goes on but nothing hangs below this node yet, so the rest needs no more
        // comparing.
        if (!node->child) {
            AddTail(node, p + 1, value);
            return;
        }
        chain = node->child;
    }
}

const CharTrie::Node* CharTrie::Find(const char* name) const
{
    if (!name || !*name) {
        return nullptr;
    }
    const Node* node = root_;
    const char* p = name;
    while (node) {
        if (node->character == *p) {
            if (!p[1]) {
                return node;
            }
            node = node->child;
            ++p;
        } else {
            node = node->sibling;
        }
    }
    return nullptr;
}

int CharTrie::ValueOf(const char* name, int fallback) const
{
    // Find also returns nodes for mere prefixes: with only "cowFarm" stored, "cow" has a node but
    // yields the fallback.
    const Node* node = Find(name);
    return node && node->set ? node->value : fallback;
}

void CharTrie::Clear()
{
    HeapArray<Node*> stack;
    stack.Reserve(10);
    if (root_) {
        stack.PushBack(root_);
    }
    while (!stack.Empty()) {
        Node* node = stack[stack.Count() - 1];
        stack.EraseAt(stack.Count() - 1);
        // Both links are saved on the stack before the node is freed. The explicit stack also
        // avoids recursion along long sibling chains.
        if (node->sibling) {
            stack.PushBack(node->sibling);
        }
        if (node->child) {
            stack.PushBack(node->child);
        }
        FreeNode(node);
    }
    root_ = nullptr;
}

} // namespace Game
