// The workbook reader on any bytes of a .xls file: a sheet or a reason, never a bad read.
#include "fuzz/FuzzInput.h"
#include "transfer/SheetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto book = sheet::readWorkbook(fuzzInput::asFile(data, size, ".xls"));
    if (book)
        for (int r = 0; r < book->rows.size(); ++r)
            for (int c = 0; c < book->rows[r].size(); ++c)
                if (book->cell(r, c) != book->rows[r][c]) __builtin_trap();
    return 0;
}
