#ifndef FAILING_MALLOC_H
#define FAILING_MALLOC_H

// Test builds link with -Wl,--wrap=malloc, which sends every malloc call of
// the project's own code here. While this is set, the next call fails as an
// exhausted heap would, and clears it. Blocks that are handed out are filled
// with non-zero bytes, as a reused block would be, so that no test passes on
// the luck of fresh, zeroed memory.
extern bool refuse_next_malloc;

#endif
