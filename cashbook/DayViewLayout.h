#pragma once
// The cash-book day view's placement inside the frame's content rectangle,
// free of widgets so it can be checked by itself. All measures are twips.

#include "core/shell/MainLayout.h"

namespace dayViewLayout {

using mainLayout::Rect;

struct Input {
    // design sizes
    int pbTitleHeight = 660;
    int pbStatHeight = 435;
    int pbDateWidth = 3000;
    int gridLeft = 60;
    int gridTop = 840;

    // widths of labels, as they are now
    int lblSTitleWidth = 0;
    int lblCashBalWidth = 0;
};

// Coordinates inside the view.
struct Result {
    Rect pbTitle, lblTitle, lblSTitle, pbDate;
    Rect pbStat, fgData;
    int lblDebitLeft = 0, lblBalLeft = 0, lblCashBalLeft = 0;
    int statLineEnd = 0;
};

// view: the rectangle the view fills (the frame's viewport).
Result layout(const Rect& view, const Input& in);

} // namespace dayViewLayout
