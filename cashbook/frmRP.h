#pragma once
// The Day Book: the journal in which a day's receipts and payments are typed as
// five-row entry groups before Accept posts them into the cash book. A pane of
// the main window laid over its content panel, hidden until a day is shown in
// it (showForDay). The groups live in the grid's cells; the store and Accept
// read them back as dayBook::Group through DayBookGrid. The window holds the
// grid, the totals, the store and the buttons; the shared cell editor, its keys
// (DayBookCellKeys), the head lists (DayBookHeadLists) and the calendar
// (DayBookCalendar) are its parts.

#include "cashbook/DayBookEdit.h"
#include "cashbook/DayBookGroups.h"
#include "core/shell/MainPane.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>

class DayBookCalendar;
class DayBookCellKeys;
class DayBookHeadLists;
class GridCellEditor;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class ctrl_Button;
class frmMain;

namespace db {
class Connection;
}

class frmRP : public QWidget, public MainPane {
    Q_OBJECT
public:
    explicit frmRP(frmMain& frame);
    ~frmRP() override;

    // The Day Book the main window hosts; null when there is none.
    static frmRP* instance();
    // Loads the Day Book for the day (dd-mm-yyyy) from the store and shows it
    // over the content panel with the editor on the next group's code cell.
    // False when there is no Day Book.
    static bool showForDay(const QString& day);

    // Shows groups loaded from posted rows for the day (dd-mm-yyyy), roles parallel to
    // them: Locked and CashSide groups can't be typed in. The groups are saved at once so
    // that they outlive a restart.
    static bool showGroups(const QString& day, const QList<dayBook::Group>& groups,
                           const QList<dayBookEdit::GroupRole>& roles);
    // The group with that number is shown but not typed in.
    bool isReadOnlyGroup(int number) const { return m_readOnly.contains(number); }

    // MainPane
    QWidget* widget() const override { return const_cast<frmRP*>(this); }
    void place(const mainLayout::LayoutResult& r) override;
    QList<FlexGrid*> zoomGrids() const override { return {}; }
    QList<FlexGrid*> wheelGrids() const override { return {}; }

    // --- public operations other windows call ---
    // With gHdr first marks row lRow as a header: type "0", the batch stamp,
    // the header colour. True when the row's type is "0".
    bool rowGroupHeader(int lRow, bool gHdr);
    // With gHdr first gives row lRow the locked mark "3". True when its type is "3".
    bool rowLocked(int lRow, bool gHdr);
    // Totals bar, C/B and the enabling of Accept and Clear; with updDB then
    // saves the day book.
    void updateTotal(bool updDB);
    void showTotals(const dayBook::Totals& totals);
    // The keys of the cell editor: keyCode a Qt::Key (0 once consumed), shift 1 Shift,
    // 2 Ctrl, 4 Alt; text the character the key types.
    void tbCell_KeyDown(int& keyCode, int shift, const QString& text = {});
    // The bank linked to a head: BankID, a blank and the bank's name; empty
    // when the head has no link or the linked head is missing.
    QString getLink(const QString& cCod);
    bool createTmpDBTables();

    // --- routines the Day Book's other parts and the imports use ---
    void setRowColor(int row, const QColor& color);
    qint64 colTotal(int col) const; // paise
    // The grid's rows and groups as data; shows rows as data.
    dayBook::DayBookGrid gridRows() const;
    QList<dayBook::Group> groups() const { return gridRows().groups(); }
    void showRows(const dayBook::DayBookGrid& rows);
    // Writes the groups to table Daybook; false (the message shown) when refused.
    bool daySave();
    void dayClear();
    // Hides the Day Book; with entries it first asks whether to keep them.
    void Form_Unload();

    // The groups shown came from an import: Accept posts them all as new entries.
    void setImportedBatch(bool imported) { m_importedBatch = imported; }
    bool importedBatch() const { return m_importedBatch; }
    // After an Accept: the grid, the totals and the window's marks start empty.
    void showAccepted();

    // Buttons and keys.
    void cbAccept_Click();
    void cbClear_Click();
    void cbClose_Click() { Form_Unload(); }
    void cbExpand_Click() { setAllExpanded(true); }
    void cbCollapse_Click() { setAllExpanded(false); }
    void cbImport_Click();
    void pasteDayBook(const QString& text);
    // Delete on any row of a group, after "Are you sure to delete the selected record.": the
    // group leaves the grid and the store; a group of a posted entry (status "E" or "D", a Rec
    // above 0) deletes that entry at once, in the same transaction. False when nothing went.
    bool deleteSelectedGroup();

    static QColor headerColor() { return QColor(250, 250, 253); }
    static QString keepPrompt() {
        return QStringLiteral("Keep the Day Book entries for next session.");
    }
    static QString clearPrompt() { return QStringLiteral("Are you sure to clear the entries."); }

    // The controls.
    QLabel* lblCaption{};
    QWidget* frCBook{};
    FlexGrid* fgData{};
    QWidget* pbCBook{};
    QLabel* lblTotal{};
    QLabel* lblReceipts{};
    QLabel* lblPayments{};
    QLineEdit* tbCell{};
    ctrl_Button* cbAccept{};
    ctrl_Button* cbClear{};
    ctrl_Button* cbExpand{};
    ctrl_Button* cbCollapse{};
    ctrl_Button* cbImport{};
    ctrl_Button* cbClose{};
    QLabel* lblCB{};
    QLabel* lblCashBal{};
    // The pick lists of heads (0 by code, 1 by name) with their search box.
    QWidget* pbPop{};
    std::array<FlexGrid*, 2> fgHeads{};
    QLineEdit* tbCode{};
    // The calendar panel of the cheque date (DayBookCalendar's); its month is built
    // when first asked for.
    QWidget* pbPick{};
    QLineEdit* tbDt{};
    QCalendarWidget* mvPick();

    // The window's variables.
    int curRow = 0;
    int curCol = 0;
    int groupCount = 0;
    QString lastNarration;
    QString lastCheque;
    QString lastChequeDate;
    QString lastReceipt;
    QString lastPayment;
    bool narrationPick = false; // the pick list appends a counter-head to the narration
    bool bigListFont = false;
    bool calendarCommit = false; // the calendar is writing the editor
    bool prefixCycling = false;  // Space is cycling the narration's prefix

    // The visible pick list (the code list while it is shown).
    FlexGrid* visibleList() const;
    // The day the groups are dated: the one the Day Book was opened for.
    QString openedDay() const { return m_day; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DayBookCalendar;
    friend class DayBookCellKeys;
    friend class DayBookHeadLists;

    void Form_Load();
    void Form_Resize();
    void layoutGrid();
    void dayOpen();
    void startEmptyGroup();
    void adoptRecall(const QString& narration, const QString& cheque, const QString& chequeDate,
                     const QString& receipt, const QString& payment);
    db::Connection* connection();
    void setAllExpanded(bool expanded);
    void toggleGroup(int headerRow);
    // The group's detail rows shown or folded, its mark "[-]" or "[+]".
    void setGroupExpanded(int headerRow, bool expanded);
    void fgData_Click();
    void fgData_EnterCell();
    void fgData_DblClick();
    QString rowType(int row) const;
    int groupOf(int row) const;
    // The head lists and the calendar beside the grid; hidePanels hides both.
    void placePanels();
    void hidePanels();

    void markReadOnly(const QList<dayBookEdit::GroupRole>& roles);

    frmMain& m_frame;
    GridCellEditor* m_editor = nullptr;
    DayBookCellKeys* m_keys = nullptr;
    DayBookHeadLists* m_lists = nullptr;
    DayBookCalendar* m_calendar = nullptr;
    QString m_day;                  // the day the Day Book was opened for
    QList<int> m_readOnly;          // numbers of the groups shown read-only
    bool m_noStore = false;         // no table to keep the groups in: they are not kept
    bool m_storeUnreadable = false; // the stored groups could not be read: never saved over
    bool m_importedBatch = false;   // the groups came from an import
};
