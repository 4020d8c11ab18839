// Heap for the program's long-lived blocks, with the test switch that makes it run out.
#include "platform/farheap.h"

#include <cstdlib>

static long remaining = -1;  // allocations left before failing; negative: no limit

void* farmalloc(unsigned long nbytes) {
    if (remaining == 0) return nullptr;
    if (remaining > 0) remaining--;
    return std::malloc(nbytes ? nbytes : 1);
}

void farfree(void* block) { std::free(block); }

void farheap_fail_after(long n) { remaining = n; }
