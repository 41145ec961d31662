#pragma once
// The writers' scratch space for one conversion: on the stack when the text
// is short, which is nearly always, on the heap otherwise.

#include <cstddef>
#include <memory>

namespace Orv {

class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t size): n(size)
    {
        if (size > sizeof local) {
            heap.reset(new char[size]);
            ptr = heap.get();
        }
    }
    ScratchBuffer(const ScratchBuffer &) = delete;
    ScratchBuffer &operator=(const ScratchBuffer &) = delete;

    char *begin() { return ptr; }
    char *end() { return ptr + n; }

private:
    char local[128];
    std::unique_ptr<char[]> heap;
    char *ptr = local;
    std::size_t n;
};

} // namespace Orv
