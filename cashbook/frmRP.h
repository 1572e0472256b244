#pragma once
// The Day Book: the journal in which a day's receipts and payments are typed as
// five-row entry groups before Accept posts them into the cash book. A pane of
// the main window laid over its content panel, hidden until a day is shown in
// it (showForDay). The groups, the cell the typing is at and the recalled texts
// are its model's (DayBookModel), which the grid shows; the store and Accept read
// the groups from it. The window holds the grid, the totals, the store and the
// buttons; the shared cell editor, its keys (DayBookCellKeys), the head lists
// (DayBookHeadLists) and the calendar (DayBookCalendar) are its parts, which work
// on the model and call the window through DayBookWindowOps.

#include "cashbook/DayBookEdit.h"
#include "cashbook/DayBookGroups.h"
#include "cashbook/DayBookImportTarget.h"
#include "cashbook/DayBookParts.h"
#include "core/shell/MainPane.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>

class DayBookCalendar;
class DayBookCellKeys;
class DayBookHeadLists;
class DayBookModel;
class GridCellEditor;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class ctrl_Button;
class frmMain;

namespace db {
class Connection;
}

class frmRP : public QWidget,
              public MainPane,
              public DayBookImportTarget,
              private DayBookWindowOps {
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
    // The groups, the cursor and the recalled texts the grid shows.
    DayBookModel& model() const { return *m_model; }

    // MainPane
    QWidget* widget() const override { return const_cast<frmRP*>(this); }
    void place(const mainLayout::LayoutResult& r) override;
    QList<FlexGrid*> zoomGrids() const override { return {}; }
    QList<FlexGrid*> wheelGrids() const override { return {}; }

    // --- public operations other windows call ---
    // Totals bar, C/B and the enabling of Accept and Clear; with updDB then
    // saves the day book.
    void updateTotal(bool updDB) override;
    void showTotals(const dayBook::Totals& totals);
    // The bank linked to a head: BankID, a blank and the bank's name; empty
    // when the head has no link or the linked head is missing.
    QString getLink(const QString& cCod) override;

    // --- the groups as data ---
    dayBook::DayBookGrid shownRows() const override;
    QList<dayBook::Group> groups() const override;
    void showRows(const dayBook::DayBookGrid& rows);
    // Writes the groups to table Daybook; false (the message shown) when refused.
    bool daySave();
    void dayClear();
    // Hides the Day Book; with entries it first asks whether to keep them.
    void Form_Unload();

    // The groups shown came from an import: Accept posts them all as new entries.
    void setImportedBatch(bool imported) override { m_importedBatch = imported; }
    bool importedBatch() const { return m_importedBatch; }
    // After an Accept: the grid, the totals and the window's marks start empty.
    void showAccepted() override;

    // Buttons and keys.
    void cbAccept_Click();
    void cbClear_Click();
    void cbClose_Click() { Form_Unload(); }
    void cbExpand_Click() { setAllExpanded(true); }
    void cbCollapse_Click() { setAllExpanded(false); }
    void cbImport_Click();
    void pasteDayBook(const QString& text) override;
    // Delete on any row of a group, after "Are you sure to delete the selected record.": the
    // group leaves the grid and the store; a group of a posted entry (status "E" or "D", a Rec
    // above 0) deletes that entry at once, in the same transaction. False when nothing went.
    bool deleteSelectedGroup() override;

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

    // The visible pick list (the code list while it is shown).
    FlexGrid* visibleList() const;
    // The day the groups are dated: the one the Day Book was opened for.
    QString openedDay() const override { return m_day; }

    // DayBookImportTarget
    QWidget* importWindow() override { return this; }
    QWidget* datePanelParent() override { return frCBook; }
    FlexGrid* datePanelGrid() override { return fgData; }
    void hidePopups() override;
    bool showAppended(const dayBook::DayBookGrid& rows) override;
    void showPendingTotals() override { updateTotal(false); }
    void focusGroups() override;
    void closeKept() override { hide(); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void layoutGrid();
    void dayOpen();
    void startEmptyGroup();
    void adoptRecall(const QString& narration, const QString& cheque, const QString& chequeDate,
                     const QString& receipt, const QString& payment);
    db::Connection* connection() override;
    void setAllExpanded(bool expanded);
    void toggleGroup(int headerRow);
    // The group's detail rows shown or folded, its mark "[-]" or "[+]".
    void setGroupExpanded(int headerRow, bool expanded);
    void fgData_Click();
    void fgData_EnterCell();
    void fgData_DblClick();
    // The head lists and the calendar beside the grid; hidePanels hides both.
    void placePanels() override;
    void hidePanels() override;
    // The grid shows the model's rows: all of them, or the one that changed.
    void showModelRows();
    void showModelRow(int row);
    void styleRow(int row);

    void markReadOnly(const QList<dayBookEdit::GroupRole>& roles);

    frmMain& m_frame;
    DayBookModel* m_model = nullptr;
    DayBookParts m_parts;
    GridCellEditor* m_editor = nullptr;
    DayBookCellKeys* m_keys = nullptr;
    DayBookHeadLists* m_lists = nullptr;
    DayBookCalendar* m_calendar = nullptr;
    QString m_day;                  // the day the Day Book was opened for
    bool m_noStore = false;         // no table to keep the groups in: they are not kept
    bool m_storeUnreadable = false; // the stored groups could not be read: never saved over
    bool m_importedBatch = false;   // the groups came from an import
};
