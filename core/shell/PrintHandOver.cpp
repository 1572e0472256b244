/*
 * Keeps one fill function per window kind in a function-local table and runs it afresh for each
 * request, giving nothing when the provider, its value or the grid in it is absent.
 */
#include "core/shell/PrintHandOver.h"

#include <QHash>

namespace printHandOver {

namespace {

QHash<int, Provider>& providers() {
    static QHash<int, Provider> p;
    return p;
}

} // namespace

void setProvider(From from, Provider provider) {
    if (provider)
        providers().insert(static_cast<int>(from), std::move(provider));
    else
        providers().remove(static_cast<int>(from));
}

std::optional<Source> sourceOf(From from) {
    const auto it = providers().constFind(static_cast<int>(from));
    if (it == providers().constEnd()) return std::nullopt;
    std::optional<Source> s = it.value()();
    if (!s || !s->grid) return std::nullopt;
    return s;
}

} // namespace printHandOver
