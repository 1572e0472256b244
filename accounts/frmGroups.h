#pragma once
// Groups and Ledgers: the chart of accounts editor, a pane of the main window
// laid over its content panel and not modal. One grid row per head of the
// year file it loaded, groups bold with their ledgers folding under them; one
// floating cell editor; new groups and ledgers; Save and Delete through the
// chart service on a connection of its own to that file.

#include "accounts/ChartRows.h"
#include "accounts/ChartStore.h"
#include "accounts/ListWindow.h"

#include <QHash>
#include <memory>

class QComboBox;
class QKeyEvent;
class QTreeWidgetItem;
class cls_AutoComplete;
struct FlexKey;

namespace db {
class Connection;
}

class frmGroups : public ListWindow {
    Q_OBJECT
public:
    explicit frmGroups(frmMain& frame);
    ~frmGroups() override;

    // The chart the main window hosts; null when there is none.
    static frmGroups* instance();
    // Shows the chart: loads it when it is closed or holds another file than
    // the one open now, else brings it to the front.
    static void showChart();

    // The file the chart was loaded from.
    QString loadedFile() const { return m_file; }

    // --- public routines ---
    void headsPrint(int pPrint);
    void tbCell_KeyDown(int& keyCode, int shift);
    static QString getAbbr(QString& abbrTxt) { return chart::getAbbr(abbrTxt); }

    // The grid's data rows as the chart service takes them (the spare row too).
    QList<chart::Row> gridRows() const;

    // Buttons.
    void cbGroup_Click();
    void cbLedger_Click();
    void cbDelete_Click();
    void cbEdit_Click();
    // False when Save was refused or failed (the window stays).
    bool cbSave_Click();
    void cbCancel_Click();

    // The controls of the chart's own.
    ctrl_Button* cbGroup = nullptr;
    ctrl_Button* cbLedger = nullptr;
    QComboBox* coCell = nullptr;
    QComboBox* coOBReqd = nullptr;

    bool newEntryMode = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Load();
    void Form_Resize();
    void layoutGrid() override;
    void loadHeadsGrid(const chart::ChartLoad& loaded);
    void closeWindow();
    bool isGroupRow(int row, bool mark);
    void setRowBackColor(int row, const QColor& colour);
    chart::Row gridRow(int row) const;

    void fgData_Click();
    void fgData_KeyDown(FlexKey& k);
    void fgData_EnterCell();
    void foldGroup(int row);
    void headerSort(int col);
    void typeAheadKey(int key);

    // The editor.
    void openEditor();
    void hideEditor();
    enum class Commit { Stay, Done, Ended };
    Commit commitEditor();
    Commit commitCode(const QString& text);
    Commit changeCode(const QString& oldCode, const QString& newCode);
    void enterKey();
    void shiftTabKey();
    void escapeKey();
    void dropIncompleteRow();
    void coCell_Enter();
    void coOBReqd_Enter();
    void spaceInType();
    void pickListKey(int& keyCode);
    int textLimit(int col) const;

    // New rows and the pick list.
    void insertLedgerRow(const QString& code);
    void lvData_Enter();
    void hidePickList();
    void tbCode_Change();
    void showSearchBox(int key, const QString& ch);
    void deleteRow();

    chart::Rights rights() const;
    bool fileStillOurs();
    int findCode(const QString& code, int from = 1) const;

    std::unique_ptr<db::Connection> m_conn;
    QString m_file;
    QHash<int, QString> m_storedCodes; // load position -> the code loaded there
    QHash<QString, int> m_sizes;       // Heads text widths
    std::unique_ptr<cls_AutoComplete> m_auto;
    bool m_followNewGroup = false;    // the follow-up row joins the group typed on this row
    QString m_pickedGroup;            // the group New Ledger picked
    QKeyEvent* m_editorKey = nullptr; // the editor's key being handled, if it came from there
};
