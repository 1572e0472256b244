// The calculator: any expression gives a finite value or a reason.
#include "core/Calculator.h"
#include "fuzz/FuzzInput.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto value = calculator::evaluate(fuzzInput::asText(data, size));
    if (value && !std::isfinite(*value)) __builtin_trap();
    (void)calculator::solve(fuzzInput::asText(data, size));
    return 0;
}
