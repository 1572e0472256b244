#pragma once
// What the main window and its views ask of the cash book: the posting of a grid
// row, a head's figures and the selected row's details. The day grid's layout and
// loading belong to the day pane (DayViewPane). The cash book implements this and
// registers it in MainDispatch at start-up.

#include "core/MainDispatch.h"
#include "core/Result.h"

#include <QDate>
#include <QString>
#include <functional>

class FlexGrid;
class QLabel;
class QWidget;

// The main window's controls the cash book writes. Any pointer may be null
// (tests, or a window that lacks the control); the cash book then skips it.
struct CashBookWidgets {
    FlexGrid* fgData = nullptr;   // the day grid
    QWidget* pbStat = nullptr;    // cash-book status panel; places lblCashBal
    QLabel* lblCredit = nullptr;  // "Cr.  " + receipts
    QLabel* lblDebit = nullptr;   // "Dr.  " + payments
    QLabel* lblBal = nullptr;     // "Bal.  " + balance of the selected head
    QLabel* lblCashBal = nullptr; // "Cash: " + cash balance
    QLabel* lblDate1 = nullptr;   // lblDate(1): the shown day, dd-mm-yyyy
    QLabel* lblCode1 = nullptr;   // lblCode(1): code of the selected row
    QLabel* lblHead1 = nullptr;   // lblHead(1): head of the selected row
    QLabel* lblDesc1 = nullptr;   // lblDesc(1): narration of the selected row

    // Shows a message in the blinking status label lblTmr, placed 360 twips
    // from the window's right edge, and starts it blinking.
    std::function<void(const QString&)> showStatus;
    // Sets the month view mvPick to a day; false when it refuses the day
    // (outside the financial year). Unset: the cash book bounds the day by
    // the book's yearStart..yearEnd itself.
    std::function<bool(const QDate&)> setPickDate;
};

// A head's figures for a status strip: receipts and payments (both "0" when the head
// has none) and its balance, "Error" when it can't be summed.
struct HeadFigures {
    QString receipts = QStringLiteral("0");
    QString payments = QStringLiteral("0");
    QString balance;
};

class CashBookHooks {
public:
    virtual ~CashBookHooks() = default;

    // Called once by the day pane after it has built its controls.
    virtual void attach(const CashBookWidgets& widgets) = 0;

    // gMain.headBalance(code): the head's figures. An empty code becomes "C".
    virtual HeadFigures headFigures(QString& code) = 0;

    // gMain.loadCashOpening(code): the view's cash openings for "C".
    virtual void loadCashOpening(QString& code) = 0;

    // Entry into a grid row: a saved row shows its details and balances in
    // the panel labels; any other row empties them.
    virtual void showRowDetails(int row) = 0;

    // An item of the main window's sub list was chosen: an entry loaded into the Day
    // Book for edit no longer holds the row strip.
    virtual void subItemChosen() {}
};

namespace cashBook {
// The installed implementation (MainDispatch's cash book); null until
// app/main.cpp (or a test) sets it.
inline CashBookHooks* hooks() {
    return MainDispatch::instance().cashBook();
}
inline void installHooks(CashBookHooks* hooks) {
    MainDispatch::instance().setCashBook(hooks);
}
} // namespace cashBook
