#pragma once
#include <cstddef>

// Bytes the process's heap holds in live allocations, from whichever allocator is in use: the
// sanitizers' keep freed blocks in quarantine and caches, which resident memory would count.
size_t heapInUse();
