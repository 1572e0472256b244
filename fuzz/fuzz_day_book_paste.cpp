// The Day Book paste on any text: a plan or a stop, never a bad read; the days it plans
// start at the day shown and go on in order.
#include "core/data/YearLoader.h"
#include "fuzz/FuzzInput.h"
#include "transfer/DayBookImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const HeadList heads = [] {
        HeadList h;
        h.append(QStringLiteral("A001"), QStringLiteral("Advances"));
        h.append(QStringLiteral("F01"), QStringLiteral("Fees"));
        h.append(QStringLiteral("C"), QStringLiteral("Cash Account"));
        return h;
    }();
    dayBookImport::PasteContext c;
    c.shownDay = QDate(2012, 4, 13);
    c.yearStart = QDate(2012, 4, 1);
    c.yearEnd = QDate(2013, 3, 31);
    c.heads = &heads;
    const auto plan = dayBookImport::planPaste(fuzzInput::asText(data, size), c);
    if (!plan.stop) {
        if (!plan.days.isEmpty() && plan.days.first().day != c.shownDay) __builtin_trap();
        for (int i = 1; i < plan.days.size(); ++i)
            if (!(plan.days[i - 1].day < plan.days[i].day)) __builtin_trap();
    }
    return 0;
}
