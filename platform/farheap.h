// The heap the program's few long-lived blocks come from (serial buffers, saved screen strips),
// with a switch for tests to make it run out.
#pragma once

#include <cstddef>

void* farmalloc(unsigned long nbytes);  // nullptr when memory is exhausted
void farfree(void* block);

// Tests: the next n allocations succeed, every later one fails; a negative n lifts the limit.
void farheap_fail_after(long n);
