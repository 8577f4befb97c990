#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace kivo::schema::detail {

/// One flat table probed in line, the ground of the collection's sets and indexes: a million items take a million
/// slots in one block, where a table of nodes would take an allocation and a trip to far memory for each. It takes
/// two words when empty, as every collection of every object has several.
///
/// Where a hash lives in a table of 2^bits slots: Fibonacci hashing spreads hashes whose differences lie in a few bits,
/// as addresses do, over the table.
struct SpreadHome {
    std::size_t operator()(std::uint64_t hash, std::uint32_t bits) const {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    }
};

/// Hashes that follow one another, as a dictionary's keys mostly do, live in every other slot, so that a walk in the
/// order of the keys walks the table in order; the bits above fold into them, so that hashes a power of two apart
/// still spread. The slot between stays free: a table at most half full of such hashes has no run longer than a few
/// slots, and a miss (a key far above the others, say) stops at once instead of walking a run of them all.
struct FoldedHome {
    std::size_t operator()(std::uint64_t hash, std::uint32_t bits) const {
        const std::uint32_t half = bits - 1;
        return static_cast<std::size_t>((hash ^ (hash >> half) ^ (hash >> 2 * half)) << 1) &
               ((std::size_t{1} << bits) - 1);
    }
};

/// Hashes whose low `runBits` bits count on within a run of hashes that share the bits above, as nameHash makes them
/// for the names of one stem that follow one another: a run lives in every other slot of one stretch, so that a walk
/// in the order of the names walks the table in order, and the stretches of the runs are spread over the table as
/// SpreadHome spreads hashes. A run is short, so that however the stretches of many stems overlap, no stretch of
/// filled slots grows longer than a few runs.
struct NumberedHome {
    static constexpr unsigned runBits = 4;
    static constexpr std::uint64_t runMask = (std::uint64_t{1} << runBits) - 1;
    std::size_t operator()(std::uint64_t hash, std::uint32_t bits) const {
        return (SpreadHome()(hash >> runBits, bits) + (static_cast<std::size_t>(hash & runMask) << 1)) &
               ((std::size_t{1} << bits) - 1);
    }
};

/// `Slot` is empty when value-initialised; `hashOf(slot)` gives the hash that places a filled slot, `Home` the slot
/// where its run starts. Slots of one hash keep the order in which they came, through growth and removal.
template <typename Slot, typename HashOf, typename Home = SpreadHome>
class ProbedTable {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    /// Makes room for `count` slots in all, so that as many inserts do not grow the table step by step.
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

protected:
    static constexpr std::size_t none = ~std::size_t{0};

    static bool filled(const Slot& slot) { return !(slot == Slot{}); }

    /// The first slot of the hash, in the order they came, that `matches`; `none` when no slot does.
    template <typename Matches>
    std::size_t find(std::uint64_t hash, Matches&& matches) const {
        if (count_ == 0)
            return none;
        for (std::size_t at = home(hash); filled(slots_[at]); at = next(at))
            if (HashOf()(slots_[at]) == hash && matches(slots_[at]))
                return at;
        return none;
    }

    /// After the slots already there under the same hash.
    void place(const Slot& slot) {
        placeNew(slot, [](const Slot&) { return false; });
    }

    /// Places the slot unless one of its hash already `matches`, in one walk of the run; false when one does.
    template <typename Matches>
    bool placeNew(const Slot& slot, Matches&& matches) {
        return placeOrFind(slot, matches).second;
    }

    /// Where the first slot of its hash that `matches` stands, or where the slot is placed when none does (then
    /// true), in one walk of the run.
    template <typename Matches>
    std::pair<std::size_t, bool> placeOrFind(const Slot& slot, Matches&& matches) {
        if (2 * (std::size_t{count_} + 1) > capacity())
            grow();
        const std::uint64_t hash = HashOf()(slot);
        std::size_t at = home(hash);
        for (; filled(slots_[at]); at = next(at))
            if (HashOf()(slots_[at]) == hash && matches(slots_[at]))
                return {at, false};
        slots_[at] = slot;
        ++count_;
        return {at, true};
    }

    /// Empties a filled slot. Later slots of the run move back into the hole when it lies between their home and
    /// where they stand, so that no search stops short of them; slots of one home keep their order.
    void erase(std::size_t hole) {
        for (std::size_t at = next(hole); filled(slots_[at]); at = next(at)) {
            const std::size_t wanted = home(HashOf()(slots_[at]));
            if (((at - wanted) & mask()) >= ((at - hole) & mask())) {
                slots_[hole] = slots_[at];
                hole = at;
            }
        }
        slots_[hole] = Slot{};
        --count_;
    }

    const Slot& slot(std::size_t at) const { return slots_[at]; }
    /// A filled slot, to change what it holds beside its hash.
    Slot& slotAt(std::size_t at) { return slots_[at]; }

    template <typename Visit>
    void forEachSlot(Visit&& visit) const {
        for (std::size_t at = 0; at < capacity(); ++at)
            if (filled(slots_[at]))
                visit(slots_[at]);
    }

private:
    std::size_t capacity() const { return slots_ ? std::size_t{1} << bits_ : 0; }
    std::size_t mask() const { return capacity() - 1; }
    std::size_t next(std::size_t at) const { return (at + 1) & mask(); }
    std::size_t home(std::uint64_t hash) const { return Home()(hash, bits_); }

    void grow() {
        const std::unique_ptr<Slot[]> old = std::move(slots_);
        const std::size_t oldCapacity = old ? std::size_t{1} << bits_ : 0;
        bits_ = old ? bits_ + 1 : 4;
        slots_ = std::make_unique<Slot[]>(std::size_t{1} << bits_);
        if (!old)
            return;
        // From just past an empty slot, so that a run that wraps round the end is walked in its own order and the
        // slots of one hash keep theirs.
        std::size_t start = 0;
        while (filled(old[start]))
            ++start;
        for (std::size_t i = 1; i <= oldCapacity; ++i)
            if (const Slot& slot = old[(start + i) & (oldCapacity - 1)]; filled(slot)) {
                std::size_t at = home(HashOf()(slot));
                while (filled(slots_[at]))
                    at = next(at);
                slots_[at] = slot;
            }
    }

    std::unique_ptr<Slot[]> slots_;
    std::uint32_t count_ = 0;
    std::uint32_t bits_ = 0;
};

} // namespace kivo::schema::detail
