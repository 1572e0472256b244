#pragma once
// Lock Records: moves the lock point (Titles.LockData, the session's lockRec) forward
// by hand and repaints the locked rows of the cash-book grid.

#include "core/Result.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <optional>

class FlexGrid;
class QLabel;
class QLineEdit;
class ctrl_SkinableButton;
class ctrl_SkinableForm;

namespace db {
class Connection;
}

namespace recordLock {

// The colour of the record number of a locked row.
inline QColor lockedRowColor() {
    return QColor(125, 0, 0);
}

// The new lock point the typed text asks for, or no value when it is refused: it must
// be a whole number above the current lock point and not above the last record.
std::optional<qint64> acceptedValue(const QString& typed, qint64 lockRec, qint64 lastRec);

// Writes the lock point into the first Titles row (adding a row to an empty table).
Status storeLockPoint(db::Connection& conn, qint64 lockRec);

// Paints the record number of every grid row (after the header) whose number is above
// 0 and not above lockRec in the locked colour.
void paintLockedRows(FlexGrid* grid, qint64 lockRec);

} // namespace recordLock

class frmLock : public QDialog {
    Q_OBJECT
public:
    // grid: the cash-book grid to repaint (may be null).
    explicit frmLock(FlexGrid* grid, QWidget* parent = nullptr);
    ~frmLock() override;

    // Daily Transactions, Lock Records: a new dialog, shown modeless.
    static frmLock* showLock(FlexGrid* grid, QWidget* parent = nullptr);

    void skCBOk_Click();
    void skCBCancel_Click();

    ctrl_SkinableForm* skinForm = nullptr;
    QLabel* lblRec = nullptr;
    QLineEdit* tbRec = nullptr;
    ctrl_SkinableButton* skCBOk = nullptr;
    ctrl_SkinableButton* skCBCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<FlexGrid> m_grid;
};
