#pragma once

#include "framework/schema/core/probed_table.h"

namespace kivo::schema {

namespace detail {
template <typename T>
struct HashedSlot {
    std::uint64_t hash = 0;
    T* object = nullptr;
    bool operator==(const HashedSlot& other) const { return hash == other.hash && object == other.object; }
};
struct SlotHash {
    template <typename T>
    std::uint64_t operator()(const HashedSlot<T>& slot) const {
        return slot.hash;
    }
};
} // namespace detail

/// Objects by a hash of something they hold (their name): a slot keeps the hash beside the object, so that a search,
/// a miss and a growth touch no other object's text. Objects of one hash follow one another in the order they came;
/// the caller tells by the object itself which of them it seeks. `Home` places a hash in the table.
template <typename T, typename Home = detail::SpreadHome>
class HashedObjects : public detail::ProbedTable<detail::HashedSlot<T>, detail::SlotHash, Home> {
    using Slot = detail::HashedSlot<T>;
    using Table = detail::ProbedTable<Slot, detail::SlotHash, Home>;

public:
    /// After the objects already there under the same hash.
    void insert(std::uint64_t hash, T* object) { this->place(Slot{hash, object}); }

    /// False when the object was not there under that hash.
    bool remove(std::uint64_t hash, const T* object) {
        const std::size_t found = Table::find(hash, [object](const Slot& slot) { return slot.object == object; });
        if (found == Table::none)
            return false;
        this->erase(found);
        return true;
    }

    /// The first object of the hash, in the order they came, that `accepts`; null when none does.
    template <typename Accepts>
    T* find(std::uint64_t hash, Accepts&& accepts) const {
        const std::size_t found =
            Table::find(hash, [&](const Slot& slot) { return accepts(static_cast<const T*>(slot.object)); });
        return found == Table::none ? nullptr : this->slot(found).object;
    }
};

} // namespace kivo::schema
