#pragma once

#include <cstdint>
#include <memory>

namespace kivo::schema {

/// Objects by identity, in one flat table probed in line. A collection asks it about every item of an edit or a post,
/// a million of them in a large dictionary; a table of nodes would take an allocation and a trip to far memory for
/// each one. It takes two words when empty, as every collection of every object has several.
template <typename T>
class IdentitySet {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    bool contains(const T* object) const {
        if (!object || count_ == 0)
            return false;
        for (std::size_t at = home(object);; at = next(at)) {
            if (slots_[at] == object)
                return true;
            if (!slots_[at])
                return false;
        }
    }

    /// False when the object was there already.
    bool insert(const T* object) {
        if (!object)
            return false;
        if (2 * (std::size_t{count_} + 1) > capacity())
            grow();
        std::size_t at = home(object);
        for (; slots_[at]; at = next(at))
            if (slots_[at] == object)
                return false;
        slots_[at] = object;
        ++count_;
        return true;
    }

    /// Makes room for `count` objects in all, so that as many inserts do not grow the table step by step.
    void reserve(std::size_t count) {
        while (2 * count > capacity())
            grow();
    }

    /// False when the object was not there.
    bool remove(const T* object) {
        if (!contains(object))
            return false;
        std::size_t hole = home(object);
        while (slots_[hole] != object)
            hole = next(hole);
        // Later objects of the run move back into the hole when it lies between their home and where they stand, so
        // that no search stops short of them.
        for (std::size_t at = next(hole); slots_[at]; at = next(at)) {
            const std::size_t wanted = home(slots_[at]);
            if (((at - wanted) & mask()) >= ((at - hole) & mask())) {
                slots_[hole] = slots_[at];
                hole = at;
            }
        }
        slots_[hole] = nullptr;
        --count_;
        return true;
    }

    /// Lets the table's memory go, as the collection's caches do when they are emptied.
    void clear() {
        slots_.reset();
        count_ = 0;
        bits_ = 0;
    }

private:
    std::size_t capacity() const { return slots_ ? std::size_t{1} << bits_ : 0; }
    std::size_t mask() const { return capacity() - 1; }
    std::size_t next(std::size_t at) const { return (at + 1) & mask(); }
    std::size_t home(const T* object) const {
        // Fibonacci hashing spreads the addresses, which differ mostly in their middle bits, over the whole table.
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(object) * 0x9E3779B97F4A7C15ull) >>
                                        (64 - bits_));
    }

    void grow() {
        const std::unique_ptr<const T*[]> old = std::move(slots_);
        const std::size_t oldCapacity = old ? std::size_t{1} << bits_ : 0;
        bits_ = old ? bits_ + 1 : 4;
        const std::size_t size = std::size_t{1} << bits_;
        auto table = std::make_unique<const T*[]>(size);
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (const T* object = old[i]) {
                std::size_t at = home(object);
                while (table[at])
                    at = (at + 1) & (size - 1);
                table[at] = object;
            }
        slots_ = std::move(table);
    }

    std::unique_ptr<const T*[]> slots_;
    std::uint32_t count_ = 0;
    std::uint32_t bits_ = 0;
};

} // namespace kivo::schema
