#pragma once
// The report view's reconciliation strip: the Reconciliation button (which turns
// the marks on, or prints the statement while they are on), the tick box laid
// over a mark cell, storing a mark and the pass-book rows recomputed with the
// same sum the build uses. It works on the level on show of the report view.

#include <QList>
#include <QObject>

class FlexGrid;
class QCheckBox;
class QWidget;
class ctrl_Button;

namespace reports {
class ReportView;
}

class ReconStrip : public QObject {
    Q_OBJECT
public:
    // area: where the tick box lives between uses; grids: the report view's levels.
    ReconStrip(QWidget* area, ctrl_Button* cbRecon, reports::ReportView& view,
               const QList<FlexGrid*>& grids, QObject* parent = nullptr);

    // Before a ledger build: the button and every grid built so far are hooked.
    void prepareRecon(bool on);
    void cbReCon_Click();
    void fgReport_MouseUp(int index);
    void ckRCon_Click();
    void calcPassBookBalance();
    // While the button prints the statement: the print leaves out the unmarked entries.
    bool printingStatement() const { return m_statement; }

    QCheckBox* ckRCon = nullptr;

private:
    QWidget* m_area;
    ctrl_Button* m_button;
    reports::ReportView& m_view;
    const QList<FlexGrid*>& m_grids;
    bool m_hooked = false;
    bool m_ckValue = false;
    bool m_statement = false;
};
