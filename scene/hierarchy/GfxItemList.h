// CGfxItemList: the drawables one 2-D object owns, in the order they were
// made. Most objects own a single drawable (a panel's image, a label line):
// the first is kept inside the list itself, so making it takes no memory of
// its own; from the second on the items move to pooled blocks (doubling),
// which the next load reuses. A vector's reading interface: size, indexing,
// iteration over contiguous items; items are appended, erased one at a time
// or cleared (the storage is kept for the next items, as a vector keeps it).
#pragma once

#include "core/rtti/ObjectPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace Orvex {

class IGfxObject2D;

// The in-place item and the block's address share their bytes: reading the
// address is guarded by the capacity, which the compiler's flow analysis
// does not follow through inlined growth ("may be used uninitialized").
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

class CGfxItemList {
public:
    using value_type = std::shared_ptr<IGfxObject2D>;
    using size_type = size_t;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    CGfxItemList() noexcept {}
    CGfxItemList(const CGfxItemList&) = delete;
    CGfxItemList& operator=(const CGfxItemList&) = delete;
    ~CGfxItemList() {
        clear();
        if (!IsInPlace())
            FreePooledBlock(m_many, m_capacity * sizeof(value_type));
    }

    bool empty() const noexcept { return m_size == 0; }
    size_t size() const noexcept { return m_size; }
    size_t capacity() const noexcept { return m_capacity; }

    iterator begin() noexcept { return Items(); }
    iterator end() noexcept { return Items() + m_size; }
    const_iterator begin() const noexcept { return Items(); }
    const_iterator end() const noexcept { return Items() + m_size; }
    value_type& operator[](size_t index) noexcept { return Items()[index]; }
    const value_type& operator[](size_t index) const noexcept { return Items()[index]; }
    value_type& front() noexcept { return Items()[0]; }
    const value_type& front() const noexcept { return Items()[0]; }
    value_type& back() noexcept { return Items()[m_size - 1]; }
    const value_type& back() const noexcept { return Items()[m_size - 1]; }

    // Taken by value: an item of the list itself may be appended.
    void push_back(value_type item) {
        if (m_size == m_capacity)
            Grow();
        ::new (static_cast<void*>(Items() + m_size)) value_type(std::move(item));
        ++m_size;
    }

    // Removes the item at the place; the later ones move up. Returns the
    // place, which now holds the next item (or the end).
    iterator erase(const_iterator place) noexcept {
        value_type* items = Items();
        const size_t at = static_cast<size_t>(place - items);
        for (size_t i = at + 1; i < m_size; ++i)
            items[i - 1] = std::move(items[i]);
        --m_size;
        items[m_size].~value_type();
        return items + at;
    }

    // Releases every item, first to last, the storage kept.
    void clear() noexcept {
        value_type* items = Items();
        for (size_t i = 0; i < m_size; ++i)
            items[i].~value_type();
        m_size = 0;
    }

private:
    bool IsInPlace() const noexcept { return m_capacity == 1; }
    // The address of the in-place member is taken, never read, while it
    // holds no item.
    value_type* Items() noexcept { return IsInPlace() ? &m_one : m_many; }
    const value_type* Items() const noexcept { return IsInPlace() ? &m_one : m_many; }

    void Grow() {
        const uint32_t capacity = m_capacity * 2;
        auto* block = static_cast<value_type*>(AllocatePooledBlock(capacity * sizeof(value_type)));
        value_type* items = Items();
        for (size_t i = 0; i < m_size; ++i) {
            ::new (static_cast<void*>(block + i)) value_type(std::move(items[i]));
            items[i].~value_type();
        }
        // The in-place item shares its bytes with the block's address: it is
        // moved out and ended before the address is written.
        if (!IsInPlace())
            FreePooledBlock(m_many, m_capacity * sizeof(value_type));
        m_many = block;
        m_capacity = capacity;
    }

    // The one item in place while the capacity is 1 (alive while the size
    // is 1), else the pooled block. The address starts out null; the list
    // itself begins and ends the in-place item's life.
    union {
        value_type m_one;
        value_type* m_many = nullptr;
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = 1;
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace Orvex
