#include "failing_malloc.h"

#include <cstddef>
#include <cstring>

#ifdef REFUSE_FIRST_MALLOC
bool refuse_next_malloc = true;
#else
bool refuse_next_malloc = false;
#endif

// The linker defines __real_malloc and routes calls to __wrap_malloc; the
// names are fixed by --wrap.
extern "C" void *__real_malloc(std::size_t s);

extern "C" void *__wrap_malloc(std::size_t s)
{
    if (refuse_next_malloc) {
        refuse_next_malloc = false;
        return nullptr;
    }
    void *block = __real_malloc(s);
    if (block != nullptr) {
        std::memset(block, 0xA5, s);
    }
    return block;
}
