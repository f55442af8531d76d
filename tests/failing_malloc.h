// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

#ifndef FAILING_MALLOC_H
#define FAILING_MALLOC_H

#include <cstddef>

// Test builds link with -Wl,--wrap=malloc, which sends every malloc call of
// the program's own code here. While this is set, the next request for
// exactly the record's name buffer (10 bytes) fails as an exhausted heap
// would, and clears it. Other requests are served: the runtime's own
// start-up allocations, or a test framework's, never take the refusal meant
// for the record. Blocks that are handed out are filled with non-zero bytes,
// as a reused block would be, so that no test passes on the luck of fresh,
// zeroed memory.
extern bool refuse_name_buffer;

constexpr std::size_t name_buffer_size = 10;

#endif
