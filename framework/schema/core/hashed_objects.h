#pragma once

#include "framework/schema/core/probed_table.h"

#include <algorithm>
#include <vector>

namespace kivo::schema {

namespace detail {
/// A hash with what is filed under it: the one object of that hash, or, with the low bit set, the list of all of
/// them in the order they came.
struct HashedSlot {
    std::uint64_t hash = 0;
    std::uintptr_t held = 0;
    bool operator==(const HashedSlot& other) const { return hash == other.hash && held == other.held; }
};
struct SlotHash {
    std::uint64_t operator()(const HashedSlot& slot) const { return slot.hash; }
};
} // namespace detail

/// Objects by a hash of something they hold (their name): a slot keeps the hash beside the object, so that a search,
/// a miss and a growth touch no other object's text. Objects of one hash follow one another in the order they came;
/// the caller tells by the object itself which of them it seeks. `Home` places a hash in the table.
///
/// A hash takes one slot however many objects share it: the objects of a collection that leaves its names empty (its
/// rights, say) are one list, so that an insert walks no run of their slots and filling the table stays linear.
template <typename T, typename Home = detail::SpreadHome>
class HashedObjects : public detail::ProbedTable<detail::HashedSlot, detail::SlotHash, Home> {
    using Slot = detail::HashedSlot;
    using Table = detail::ProbedTable<Slot, detail::SlotHash, Home>;
    using Group = std::vector<T*>;

public:
    HashedObjects() = default;
    HashedObjects(const HashedObjects&) = delete;
    HashedObjects& operator=(const HashedObjects&) = delete;
    ~HashedObjects() { dropGroups(); }

    /// The objects held, not the hashes.
    std::size_t size() const { return objects_; }

    /// Lets the table's memory go.
    void clear() {
        dropGroups();
        Table::clear();
        objects_ = 0;
    }

    /// After the objects already there under the same hash.
    void insert(std::uint64_t hash, T* object) {
        const auto [at, placed] = this->placeOrFind(Slot{hash, single(object)}, [](const Slot&) { return true; });
        ++objects_;
        if (placed)
            return;
        Slot& slot = this->slotAt(at);
        if (Group* group = groupOf(slot))
            group->push_back(object);
        else
            slot.held = tagged(new Group{objectOf(slot), object});
    }

    /// False when the object was not there under that hash.
    bool remove(std::uint64_t hash, const T* object) {
        const std::size_t at = Table::find(hash, [](const Slot&) { return true; });
        if (at == Table::none)
            return false;
        Slot& slot = this->slotAt(at);
        Group* group = groupOf(slot);
        if (!group) {
            if (objectOf(slot) != object)
                return false;
            this->erase(at);
        } else {
            const auto found = std::find(group->begin(), group->end(), object);
            if (found == group->end())
                return false;
            group->erase(found);
            if (group->size() == 1) {
                slot.held = single(group->front());
                delete group;
            }
        }
        --objects_;
        return true;
    }

    /// The first object of the hash, in the order they came, that `accepts`; null when none does.
    template <typename Accepts>
    T* find(std::uint64_t hash, Accepts&& accepts) const {
        const std::size_t at = Table::find(hash, [](const Slot&) { return true; });
        if (at == Table::none)
            return nullptr;
        const Slot& slot = this->slot(at);
        if (const Group* group = groupOf(slot)) {
            for (T* object : *group)
                if (accepts(static_cast<const T*>(object)))
                    return object;
            return nullptr;
        }
        T* object = objectOf(slot);
        return accepts(static_cast<const T*>(object)) ? object : nullptr;
    }

private:
    static std::uintptr_t single(T* object) { return reinterpret_cast<std::uintptr_t>(object); }
    static std::uintptr_t tagged(Group* group) { return reinterpret_cast<std::uintptr_t>(group) | 1; }
    static T* objectOf(const Slot& slot) { return reinterpret_cast<T*>(slot.held); }
    static Group* groupOf(const Slot& slot) {
        return slot.held & 1 ? reinterpret_cast<Group*>(slot.held & ~std::uintptr_t{1}) : nullptr;
    }

    void dropGroups() {
        if (objects_ == Table::size())
            return;
        this->forEachSlot([](const Slot& slot) { delete groupOf(slot); });
    }

    std::size_t objects_ = 0;
};

} // namespace kivo::schema
