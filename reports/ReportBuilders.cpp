/*
 * Keeps one builder per report kind in a table shared by the whole program; setting an empty
 * builder removes the kind's entry.
 */
#include "reports/ReportBuilders.h"

#include <QHash>

namespace reports {

namespace {
QHash<int, Builder>& table() {
    static QHash<int, Builder> builders;
    return builders;
}
} // namespace

void setBuilder(int kind, Builder b) {
    if (b)
        table().insert(kind, std::move(b));
    else
        table().remove(kind);
}

Builder builder(int kind) {
    return table().value(kind);
}

void clearBuilders() {
    table().clear();
}

} // namespace reports
