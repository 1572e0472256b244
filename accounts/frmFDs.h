#pragma once
// "Fixed Deposit Accounts": the deposit register, a pane of the main window laid
// over its content panel and hidden until the main list's "Fixed Deposits"
// shows it. The grid holds one row per deposit of the deposit ledgers and the
// total row; the pick list of deposit ledgers starts a new row; the cell
// editor types into it; Save writes the grid through deposits::save and
// closes. The window keeps a connection of its own on the file it loaded, so
// it never writes into a year that another window opened meanwhile.

#include "accounts/ListWindow.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace db {
class Connection;
}

class frmFDs : public ListWindow {
    Q_OBJECT
public:
    explicit frmFDs(frmMain& frame);
    ~frmFDs() override;

    // The register the main window hosts; null when there is none.
    static frmFDs* instance();
    // Loads the register from the open file and shows it; an open register is
    // only brought to the front.
    static void showRegister();

    // The cell editor's keys (Qt::Key codes); keyCode 0 on return: consumed.
    void tbCell_KeyDown(int& keyCode, int shift, const QString& text = QString());

    // Buttons.
    void cbNew_Click();
    void cbEdit_Click();
    void cbDelete_Click();
    void cbSave_Click();
    void cbCancel_Click();

    // The controls of the register's own.
    ctrl_Button* cbNew = nullptr;

    // The cells of a grid row.
    QStringList rowCells(int row) const;
    bool isTotalRow(int row) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void layoutGrid() override;
    void placePickList();
    void loadFDGrid();
    void closeRegister();
    void writeRow(int row, const QStringList& cells);

    // Pick list and search.
    void showPickList();
    void hidePickList();
    void lvData_KeyDown(int& keyCode, const QString& text);
    void pickChosen();
    void openSearch(bool byCode, const QString& text);
    void tbCode_Change();
    void tbCode_KeyDown(int& keyCode);
    void insertFDRow(const QString& code);

    // The editor.
    void Edit();
    void placeEditor(int row, int col);
    // The characters the column of col holds; 0 where typing has no limit (numbers, dates).
    int textLimit(int col) const;
    // Keeps the editor's text within its column after an edit.
    void keepWithinColumn();
    void hideEditor();
    // Applies the column's rules to the editor's text and writes the cell; false
    // when the text is refused (the editor keeps it). emptyDatePasses: Tab's rule.
    bool commitCell(bool emptyDatePasses);
    void enterOnCell();
    void tabMove(int step);
    void escapeEditor();
    void runningTotal(int col);

    // The grid.
    void fgData_Click();
    void fgData_EnterCell();
    void fgData_KeyDown(int& keyCode, int shift, const QString& text);
    void headerSort(int col);
    void typeAheadFind(int col, const QString& ch);
    void removeRowIfIncomplete(int row, int minRows);
    void fgDelete();

    std::unique_ptr<db::Connection> m_conn; // on the file the register was loaded from
    QString m_file;                         // that file
    QHash<QString, QString> m_ledgerNames;  // code -> name
    QHash<QString, int> m_widths;           // FDs text column (lower case) -> characters
    qint64 m_nextOrder = 1;                 // load-order key of the next new row
    QString m_editorText;                   // the editor's text before the edit under way
};
