#pragma once
// The cash-book view of the main window: lays out and fills the day grid
// fgData from the day-loading service, posts a grid row through the posting
// service, and keeps the balance labels. The main window owns the widgets.

#include "CashBookHooks.h"

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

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
    static QColor lockedRowColor() { return QColor(125, 0, 0); }
    // The mark on the "Sl" cell of the row being entered.
    static QString entryMark() { return QString(QChar(187)); }

    CashBookView();
    ~CashBookView() override;

    void attach(const CashBookWidgets& widgets) override;
    void reArrangeGrid() override;
    Status loadCashBookDay(QString& day) override;
    Status tbCell_KeyDown(int& keyCode, int shift, const QString& editorText) override;
    QString headBalance(int month, QString& code) override;
    void loadCashOpening(QString& code) override;
    void showRowDetails(int row) override;
    void refreshBalanceLabels() override;

    // The last first load met a file of the earlier format.
    bool oldFormatFile() const { return m_oldFormatFile; }

    // Tests: called after the Transactions row of a post is written.
    void setFailAfterInsert(std::function<Status()> fn) { m_failAfterInsert = std::move(fn); }

    const CashBookWidgets& widgets() const { return m_w; }

private:
    db::Connection* mainConnection(QString* error);
    db::Connection* balanceConnection(QString* error);
    void emptyGrid(int rows);
    void showStatus(const QString& text);
    bool pickAccepts(const QDate& day);
    void placeCashLabel();
    void selectWholeRow(int row);
    int gridRowsSetting() const;

    CashBookWidgets m_w;
    bool m_oldFormatFile = false;
    std::function<Status()> m_failAfterInsert;
};
