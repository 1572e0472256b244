// The Access reader on any bytes: every table it lists reads or fails with a reason.
#include "fuzz/FuzzInput.h"
#include "transfer/AccessReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = AccessFile::open(fuzzInput::asFile(data, size, ".mdb"));
    if (!file) return 0;
    for (const QString& name : (*file)->tableNames())
        (void)(*file)->readTable(name);
    return 0;
}
