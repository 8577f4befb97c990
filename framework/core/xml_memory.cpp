#include "framework/core/xml_memory.h"

#include <pugixml.hpp>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace kivo {
namespace {

constexpr std::size_t largePage = std::size_t(2) << 20;

/// The mapped spans of the documents alive that have memory of their own: the parser frees its nodes one page at a
/// time, and those in such a span go with their document's memory instead.
struct Spans {
    std::mutex lock;
    std::vector<std::pair<const char*, const char*>> spans;
    std::atomic<int> count = 0;

    void add(const char* begin, std::size_t size) {
        const std::lock_guard guard(lock);
        spans.emplace_back(begin, begin + size);
        count.store(int(spans.size()), std::memory_order_release);
    }
    void remove(const char* begin) {
        const std::lock_guard guard(lock);
        std::erase_if(spans, [&](const auto& span) { return span.first == begin; });
        count.store(int(spans.size()), std::memory_order_release);
    }
    bool hold(const void* pointer) {
        if (count.load(std::memory_order_acquire) == 0)
            return false;
        const auto* at = static_cast<const char*>(pointer);
        const std::lock_guard guard(lock);
        return std::any_of(spans.begin(), spans.end(),
                           [&](const auto& span) { return at >= span.first && at < span.second; });
    }
};

/// Never destroyed: documents that live to the end of the program free their nodes after static destruction.
Spans& spans() {
    static Spans* const all = new Spans;
    return *all;
}

thread_local XmlMemory* parsingInto = nullptr;

void* allocate(std::size_t size) {
    if (parsingInto)
        if (void* taken = parsingInto->take(size))
            return taken;
    return std::malloc(size);
}

void deallocate(void* pointer) {
    if (!spans().hold(pointer))
        std::free(pointer);
}

/// Before main, while no other thread can be inside the parser. What was taken from the heap before is freed there
/// all the same, as it lies in no span.
[[maybe_unused]] const bool hooked = (pugi::set_memory_management_functions(allocate, deallocate), true);

} // namespace

XmlMemory::XmlMemory(std::size_t room) : room_((std::max(room, largePage) + largePage - 1) / largePage * largePage) {}

XmlMemory::~XmlMemory() {
    for (const auto& [begin, size] : maps_) {
        spans().remove(begin);
        munmap(begin, size);
    }
}

bool XmlMemory::map(std::size_t size) {
    // One large page more, to begin on a large page's boundary.
    const std::size_t mapped = size + largePage;
    void* const region =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED)
        return false;
    auto* const base = static_cast<char*>(region);
    char* const begin =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + largePage - 1) & ~(largePage - 1));
    if (begin > base)
        munmap(base, std::size_t(begin - base));
    if (const std::size_t tail = std::size_t(base + mapped - (begin + size)); tail > 0)
        munmap(begin + size, tail);
    madvise(begin, size, MADV_HUGEPAGE);
    maps_.emplace_back(begin, size);
    spans().add(begin, size);
    next_ = begin;
    end_ = begin + size;
    return true;
}

char* XmlMemory::take(std::size_t size) {
    size = (size + 15) & ~std::size_t(15);
    if (std::size_t(end_ - next_) < size) {
        // The room reserved, or only what this takes when the system will not map that much at once.
        const std::size_t least = (size + largePage - 1) / largePage * largePage;
        if (!map(std::max(room_, least)) && !map(least))
            return nullptr;
    }
    char* const taken = next_;
    next_ += size;
    return taken;
}

XmlMemory::Parsing::Parsing(XmlMemory& memory) : outer_(parsingInto) {
    parsingInto = &memory;
}

XmlMemory::Parsing::~Parsing() {
    parsingInto = outer_;
}

} // namespace kivo
