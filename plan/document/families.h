#pragma once

#include <vector>

namespace kivo {

/// One of an engine's tables that the families join. The engine keeps it and walks it; each family's registration adds
/// its entries, and the wiring layer calls every family's registration once (`registerFamilies()`, plan/editor), so
/// that no engine file names a family.
template <class Entry>
class FamilyRegistry {
public:
    void add(Entry entry) { entries_.push_back(entry); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

} // namespace kivo
