// The dBase reader on any bytes: a table or a reason, never a bad read.
#include "fuzz/FuzzInput.h"
#include "transfer/DbfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto table = dbfReader::read(fuzzInput::asFile(data, size, ".dbf"));
    if (table)
        for (const QVariantList& row : table->rows)
            if (row.size() != table->columns.size()) __builtin_trap();
    return 0;
}
