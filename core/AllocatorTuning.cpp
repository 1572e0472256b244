#include "core/AllocatorTuning.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace allocatorTuning {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the allocator's own ceiling) come from the heap, and up to 1 GB
    // of freed heap stays mapped for reuse.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

} // namespace allocatorTuning
