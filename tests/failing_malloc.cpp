// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#include "failing_malloc.h"

#include <cstring>

#ifdef REFUSE_NAME_BUFFER
bool refuse_name_buffer = true;
#else
bool refuse_name_buffer = false;
#endif

// The linker defines __real_malloc and routes calls to __wrap_malloc; the
// names are fixed by --wrap.
extern "C" void *__real_malloc(std::size_t s);

extern "C" void *__wrap_malloc(std::size_t s)
{
    if (refuse_name_buffer && s == name_buffer_size) {
        refuse_name_buffer = false;
        return nullptr;
    }
    void *block = __real_malloc(s);
    if (block != nullptr) {
        std::memset(block, 0xA5, s);
    }
    return block;
}
