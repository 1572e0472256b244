// The amount reader: any text gives paise within the cap or a reason.
#include "core/gMain.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzInput::asText(data, size);
    for (const bool negative : {false, true}) {
        const auto paise = gMain::parseAmount(text, negative);
        if (paise && (*paise > gMain::maxAmountPaise || *paise < -gMain::maxAmountPaise ||
                      (!negative && *paise < 0)))
            __builtin_trap();
    }
    (void)gMain::readPaise(text);
    (void)gMain::val(text);
    return 0;
}
