#pragma once

#include "framework/schema/core/probed_table.h"

namespace kivo::schema {

namespace detail {
/// An address in steps of the largest power of two, from 16 (the allocator's alignment) to 256, that the object's
/// size holds: two objects of at least that size never share a step, and objects made one after another, which lie a
/// few hundred bytes apart, take slots a few apart in the table rather than a cache line or more each, so that a pass
/// over them reads the table as a stream.
template <typename T>
struct AddressHash {
    static constexpr unsigned step() {
        unsigned bits = 4;
        while (bits < 8 && sizeof(T) >= std::size_t{2} << bits)
            ++bits;
        return bits;
    }
    std::uint64_t operator()(const T* object) const { return reinterpret_cast<std::uintptr_t>(object) >> step(); }
};
} // namespace detail

/// Objects by identity. A collection asks it about every item of an edit or a post, a million of them in a large
/// dictionary, mostly in the order they were made: objects made one after another lie near one another in memory
/// and so in the table, and a pass over them walks the table forward rather than to a far slot for each.
template <typename T>
class IdentitySet : public detail::ProbedTable<const T*, detail::AddressHash<T>, detail::FoldedHome> {
    using Table = detail::ProbedTable<const T*, detail::AddressHash<T>, detail::FoldedHome>;

public:
    bool contains(const T* object) const { return object && at(object) != Table::none; }

    /// False when the object was there already.
    bool insert(const T* object) {
        return object && this->placeNew(object, [object](const T* slot) { return slot == object; });
    }

    /// False when the object was not there.
    bool remove(const T* object) {
        const std::size_t found = object ? at(object) : Table::none;
        if (found == Table::none)
            return false;
        this->erase(found);
        return true;
    }

private:
    std::size_t at(const T* object) const {
        return this->find(detail::AddressHash<T>()(object), [object](const T* slot) { return slot == object; });
    }
};

} // namespace kivo::schema
