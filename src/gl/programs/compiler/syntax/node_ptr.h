#pragma once
// Owning pointers and containers of syntax-tree nodes.
//
// The tree shares nodes (a pass may hand one initializer to two
// declarations) and copies subtrees (the shared stage is copied in front of
// every stage), and the passes key their sets by node address. So the rule
// is in the types:
//
//   assigning a NodePtr shares the node (one more count);
//   copy-constructing a NodePtr clones the node, a null one stays null;
//   moving never clones;
//   NodeList and NodeArray hold plain RefPtrs: taking one element out shares
//   it, growing or splicing keeps every node where it is, and copying the
//   whole container clones every element in order.
//
// Passing a NodePtr by value, capturing it in a lambda or copying a node or
// container therefore makes a new subtree that no address-keyed set knows.
// Take references. Counts are not atomic: one thread per tree.

#include "core/ref_ptr.h"
#include "gl/programs/compiler/syntax/node_cache.h"

#include <concepts>
#include <cstddef>
#include <list>
#include <utility>
#include <vector>

namespace Orv::GL::ProgramSyntax {

template<class T>
class NodePtr: public RefPtr<T> {
public:
    NodePtr() noexcept = default;
    NodePtr(std::nullptr_t) noexcept {}
    // Adopts a node just made on the heap.
    explicit NodePtr(T *node): RefPtr<T>(node) {}

    // Clones: this is what copying a node does to its children.
    NodePtr(const NodePtr &other): RefPtr<T>(other ? other->clone() : nullptr) {}
    template<class U>
        requires std::convertible_to<U *, T *>
    NodePtr(const NodePtr<U> &other): RefPtr<T>(other ? static_cast<T *>(other->clone()) : nullptr)
    {
    }

    // Shares: a RefPtr is what a statement list or argument array holds.
    template<class U>
        requires std::convertible_to<U *, T *>
    NodePtr(const RefPtr<U> &other) noexcept: RefPtr<T>(other)
    {
    }

    NodePtr(NodePtr &&other) noexcept: RefPtr<T>(std::move(other)) {}
    template<class U>
        requires std::convertible_to<U *, T *>
    NodePtr(NodePtr<U> &&other) noexcept: NodePtr(static_cast<RefPtr<U> &&>(other))
    {
    }
    template<class U>
        requires std::convertible_to<U *, T *>
    NodePtr(RefPtr<U> &&other) noexcept: RefPtr<T>(std::as_const(other))
    {
        other = RefPtr<U>();
    }

    NodePtr &operator=(const NodePtr &other) noexcept
    {
        RefPtr<T>::operator=(other);
        return *this;
    }
    template<class U>
        requires std::convertible_to<U *, T *>
    NodePtr &operator=(const RefPtr<U> &other) noexcept
    {
        RefPtr<T>::operator=(other);
        return *this;
    }
    NodePtr &operator=(NodePtr &&other) noexcept
    {
        RefPtr<T>::operator=(std::move(other));
        return *this;
    }
    template<class U>
        requires std::convertible_to<U *, T *>
    NodePtr &operator=(RefPtr<U> &&other) noexcept
    {
        if (static_cast<const void *>(&other) != this) {
            RefPtr<T>::operator=(std::as_const(other));
            other = RefPtr<U>();
        }
        return *this;
    }
    // Adopts a node just made on the heap; nullptr empties the pointer.
    NodePtr &operator=(T *node)
    {
        RefPtr<T>::operator=(node);
        return *this;
    }
};

// Makes a node with its defaults, owned by the returned pointer.
template<class T>
NodePtr<T> make_node()
{
    return NodePtr<T>(new T);
}

// A list or array of shared nodes whose copy is a deep one.
template<class T, template<class...> class Container>
class NodeContainer: public Container<RefPtr<T>> {
public:
    using Base = Container<RefPtr<T>>;
    using Base::Base;

    NodeContainer() = default;
    NodeContainer(const NodeContainer &other): Base() { append_clones(other); }
    NodeContainer(NodeContainer &&) noexcept = default;
    NodeContainer &operator=(const NodeContainer &other)
    {
        if (this != &other) {
            NodeContainer copy(other);
            this->swap(copy);
        }
        return *this;
    }
    NodeContainer &operator=(NodeContainer &&) noexcept = default;

private:
    void append_clones(const NodeContainer &other)
    {
        if constexpr (requires(Base &c) { c.reserve(0); })
            this->reserve(other.size());
        for (const RefPtr<T> &node: other)
            this->emplace_back(node ? node->clone() : nullptr);
    }
};

// Statements of a Block: inserting or erasing one element leaves the others
// (and iterators to them) in place, so a pass may edit the list it walks.
template<class T>
using NodeList = NodeContainer<T, ArenaList>;

// Call arguments and function parameters.
template<class T>
using NodeArray = NodeContainer<T, ArenaVector>;

} // namespace Orv::GL::ProgramSyntax
