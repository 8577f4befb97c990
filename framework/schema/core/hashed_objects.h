#pragma once

#include <cstdint>
#include <memory>

namespace kivo::schema {

/// Objects by a hash of something they hold (their name), in one flat table probed in line: a slot keeps the hash
/// beside the object, so that a search, a miss and a growth touch no node of their own and no other object's text, a
/// trip to far memory each in a large collection. Objects of one hash follow one another in the order they came; the
/// caller tells by the object itself which of them it seeks. Two words when empty, as many collections have one.
template <typename T>
class HashedObjects {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    /// After the objects already there under the same hash.
    void insert(std::uint64_t hash, T* object) {
        if (2 * (std::size_t{count_} + 1) > capacity())
            grow();
        std::size_t at = home(hash);
        while (slots_[at].object)
            at = next(at);
        slots_[at] = {hash, object};
        ++count_;
    }

    /// False when the object was not there under that hash.
    bool remove(std::uint64_t hash, const T* object) {
        if (count_ == 0)
            return false;
        std::size_t hole = home(hash);
        for (; slots_[hole].object != object || slots_[hole].hash != hash; hole = next(hole))
            if (!slots_[hole].object)
                return false;
        // Later objects of the run move back into the hole when it lies between their home and where they stand, so
        // that no search stops short of them; objects of one home keep their order.
        for (std::size_t at = next(hole); slots_[at].object; at = next(at)) {
            const std::size_t wanted = home(slots_[at].hash);
            if (((at - wanted) & mask()) >= ((at - hole) & mask())) {
                slots_[hole] = slots_[at];
                hole = at;
            }
        }
        slots_[hole] = {};
        --count_;
        return true;
    }

    /// The first object of the hash, in the order they came, that `accepts`; null when none does.
    template <typename Accepts>
    T* find(std::uint64_t hash, Accepts&& accepts) const {
        if (count_ == 0)
            return nullptr;
        for (std::size_t at = home(hash); slots_[at].object; at = next(at))
            if (slots_[at].hash == hash && accepts(static_cast<const T*>(slots_[at].object)))
                return slots_[at].object;
        return nullptr;
    }

    /// Makes room for `count` objects in all, so that as many inserts do not grow the table step by step.
    void reserve(std::size_t count) {
        while (2 * count > capacity())
            grow();
    }

    /// Lets the table's memory go.
    void clear() {
        slots_.reset();
        count_ = 0;
        bits_ = 0;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        T* object = nullptr;
    };

    std::size_t capacity() const { return slots_ ? std::size_t{1} << bits_ : 0; }
    std::size_t mask() const { return capacity() - 1; }
    std::size_t next(std::size_t at) const { return (at + 1) & mask(); }
    std::size_t home(std::uint64_t hash) const {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }

    void grow() {
        const std::unique_ptr<Slot[]> old = std::move(slots_);
        const std::size_t oldCapacity = old ? std::size_t{1} << bits_ : 0;
        bits_ = old ? bits_ + 1 : 4;
        slots_ = std::make_unique<Slot[]>(std::size_t{1} << bits_);
        if (!old)
            return;
        // From just past an empty slot, so that a run that wraps round the end is walked in its own order and the
        // objects of one hash keep theirs.
        std::size_t start = 0;
        while (old[start].object)
            ++start;
        for (std::size_t i = 1; i <= oldCapacity; ++i)
            if (const Slot& slot = old[(start + i) & (oldCapacity - 1)]; slot.object) {
                std::size_t at = home(slot.hash);
                while (slots_[at].object)
                    at = next(at);
                slots_[at] = slot;
            }
    }

    std::unique_ptr<Slot[]> slots_;
    std::uint32_t count_ = 0;
    std::uint32_t bits_ = 0;
};

} // namespace kivo::schema
