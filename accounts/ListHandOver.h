#pragma once
// What the chart's and the register's Print, Preview and Export take: the
// window's list grid and its two title lines, while the window is open.

#include "core/shell/PrintHandOver.h"

#include <QLabel>

template <class ListWindow>
std::optional<printHandOver::Source> listHandOver(ListWindow* w, bool open) {
    if (!w || !open) return std::nullopt;
    printHandOver::Source s;
    s.grid = w->fgData;
    s.title = w->lblRTitle->text();
    s.subTitle = s.exportCaption = w->lblRSTitle->text();
    return s;
}
