#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace kivo {

/// Memory of its own for a large document: its text and the parser's nodes, mapped in large pages where the system
/// offers them and given back at once with the document. On the heap each 4 KB page of a 50 MB file and of its nodes
/// would cost the kernel a fault of its own, which is about as much as the parse itself.
class XmlMemory {
public:
    /// Reserves `room` bytes of address space; memory is taken from the system as it is used.
    explicit XmlMemory(std::size_t room);
    ~XmlMemory();
    XmlMemory(const XmlMemory&) = delete;
    XmlMemory& operator=(const XmlMemory&) = delete;

    /// `size` bytes, zeroed, or null when the system has no more to give.
    char* take(std::size_t size);

    /// While one lives, the parser takes its nodes on this thread from `memory` (the heap's when it has no more), and
    /// leaves them there when they are freed: they go with the memory, after the document.
    class Parsing {
    public:
        explicit Parsing(XmlMemory& memory);
        ~Parsing();
        Parsing(const Parsing&) = delete;
        Parsing& operator=(const Parsing&) = delete;

    private:
        XmlMemory* outer_;
    };

private:
    bool map(std::size_t size);

    std::vector<std::pair<char*, std::size_t>> maps_;
    std::size_t room_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

} // namespace kivo
