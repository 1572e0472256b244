#pragma once
// The cash-book view of the main window: lays out and fills the day grid
// fgData from the day-loading service, posts a grid row through the posting
// service, and keeps the balance labels. The main window owns the widgets.

#include "core/shell/CashBookHooks.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;

namespace db {
class Connection;
}

class CashBookView : public CashBookHooks {
public:
    // Column indexes of the day grid.
    enum Column {
        colSl = 0,
        colRDate,
        colCode,
        colHead,
        colDesc,
        colChNo,
        colChDate,
        colRptNo,
        colVrNo,
        colReceipts,
        colPayments,
        colDBookId,
        colCashId,
        columnCount
    };

    static QString captions();
    static QString builtInWidths();
    static QString alignments();
    // Per column, the text each column is kept wide enough to show whole.
    static QStringList minTexts();
    static QColor lockedRowColor() { return QColor(125, 0, 0); }
    // The mark on the "Sl" cell of the row being entered.
    static QString entryMark() { return QString(QChar(187)); }

    CashBookView();
    ~CashBookView() override;

    // The installed cash book as this view; null when another is installed (tests).
    static CashBookView* installed();
    // "Cash: " and the book's cash figure, as the cash labels show it.
    static QString cashLabelText();

    void attach(const CashBookWidgets& widgets) override;
    HeadFigures headFigures(QString& code) override;
    void loadCashOpening(QString& code) override;
    void showRowDetails(int row) override;
    void subItemChosen() override;
    // The status strip for that row of fgData whatever is loading: a saved row's code,
    // head, narration and figures; any other row (or -1) empties them.
    void showRowStrip(int row);

    // The day pane's: the first call lays out fgData's 13 columns; later calls
    // refresh amount texts, locked-row colour and the scroll position.
    void reArrangeGrid();
    // Loads the day (dd-mm-yyyy, yyyy-mm-dd, or empty for the first load after a
    // file opens) into fgData and reads the cash figure into the book. On return day
    // holds the day the load ended on. Fails when the file can't be read (on the first
    // load of an old-format file the message is shown and oldFormatFile is set).
    Status loadCashBookDay(QString& day);

    // How the next load treats an empty day: a step back goes on to earlier days, and a
    // day picked by the user stays on show even without rows.
    bool dayStepBack() const { return m_dayStepBack; }
    void setDayStepBack(bool back) { m_dayStepBack = back; }
    bool dateChosen() const { return m_dateChosen; }
    void setDateChosen(bool chosen) { m_dateChosen = chosen; }
    // A new day was asked for (New Day, a paste that moves on a day): the next load
    // that runs past the last day is quiet, once.
    bool newDayStart() const { return m_newDayStart; }
    void setNewDayStart(bool start) { m_newDayStart = start; }

    // The last first load met a file of the earlier format.
    bool oldFormatFile() const { return m_oldFormatFile; }
    // The cash head's opening, and with its second figure, as the last load read them.
    double cashOpening() const { return m_cashOpening; }
    double cashOpeningAll() const { return m_cashOpeningAll; }

    const CashBookWidgets& widgets() const { return m_w; }

private:
    db::Connection* connection(std::shared_ptr<db::Connection>& slot, QString* error);
    db::Connection* mainConnection(QString* error);
    db::Connection* balanceConnection(QString* error);
    void fitTextColumns();
    void gridResized();
    void setBalanceLabels(const HeadFigures& f);
    void showCash();
    // The cash head's balance into the book; a failure is said in the status label.
    void readCash();
    void emptyGrid(int rows);
    void showStatus(const QString& text);
    bool pickAccepts(const QDate& day);
    void placeCashLabel();
    void selectWholeRow(int row);
    int gridRowsSetting() const;

    // The two text columns share what the other columns leave of the grid's
    // width. The share follows the grid's width (the first layout may come
    // before the grid is placed) until a width of theirs is set otherwise.
    struct TextFit {
        bool done = false;
        int sum = 0;   // widths of the list in use, the text columns' included
        int head = -1; // the widths last given
        int desc = -1;
    };

    CashBookWidgets m_w;
    TextFit m_fit;
    QPointer<FlexGrid> m_watched;
    std::unique_ptr<QObject> m_resizeWatch;
    bool m_oldFormatFile = false;
    bool m_dayStepBack = false;
    bool m_dateChosen = false;
    bool m_newDayStart = false;
    double m_cashOpening = 0.0;
    double m_cashOpeningAll = 0.0;
};
