#include "core/AllocatorTuning.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace allocatorTuning {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Every block comes from the heap, the large ones too (a report of two million lines
    // is a block of hundreds of MB, which would otherwise be mapped fresh for each build
    // and faulted in page by page), and up to 1 GB of freed heap stays for reuse.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

} // namespace allocatorTuning
