#pragma once
// The report view of the main window: the title strip with Export,
// Reconciliation, S(ubtotals), Preview and Print, the account strip, the
// filter strip, the stacked report grids fgReport(0..), the totals strip, the
// final-accounts grids fgBS and the income-and-expenditure panel, the close
// box, and the history of views shown. The report windows fill it.

#include "core/shell/MainPane.h"

#include <QObject>
#include <array>

class QLabel;
class ctrl_Button;
class frmMain;

class ReportPane : public QObject, public ReportViewPane {
    Q_OBJECT
public:
    explicit ReportPane(frmMain& frame);
    ~ReportPane() override;

    QWidget* widget() const override { return pic_Report; }
    void measure(mainLayout::LayoutInput& in) const override;
    void place(const mainLayout::LayoutResult& r) override;
    QList<FlexGrid*> zoomGrids() const override;
    QList<FlexGrid*> wheelGrids() const override;

    bool isShown() const override;
    void hideView() override;
    QList<FlexGrid*>& grids() override { return fgReport; }
    FlexGrid* gridOnShow() const override;
    void resetListEditor() override;

    int historyCount() const override { return int(viewHistory.size()); }
    int historyPrevKind() const override;
    void clearHistory() override { viewHistory.clear(); }
    void markRestore() override { viewRestore = true; }

    // One view shown: its report kind (the entries' other details come with
    // the report windows).
    struct ViewEntry {
        int kind = 0;
    };
    QList<ViewEntry> viewHistory;
    bool viewRestore = false; // the next build rebuilds an entry of the history

    // The controls; other windows reach them through the pane.
    QWidget* pic_Report = nullptr;
    QWidget* pbRTitle = nullptr;
    QLabel* lblRTitle = nullptr;
    QLabel* lblRSTitle = nullptr;
    QLabel* lblDateC = nullptr;
    ctrl_Button* cbExport = nullptr;
    ctrl_Button* cbRecon = nullptr;
    ctrl_Button* cbTotal = nullptr;
    ctrl_Button* cbPreview = nullptr;
    ctrl_Button* cbPrint = nullptr;
    QLabel* lblFiltered = nullptr;
    QWidget* pbRSTitle = nullptr;
    std::array<QLabel*, 2> lblRCode{}; // code, head and description of the account strip
    QLabel* lblRHead = nullptr;
    QLabel* lblRDesc = nullptr;
    QWidget* pbFTitle = nullptr;
    QList<FlexGrid*> fgReport; // stacked report grids, level 0 first
    QWidget* pbTotals = nullptr;
    QLabel* lblTotals = nullptr;
    std::array<QLabel*, 4> lblTotalAmt{}; // opening, receipts, payments, balance
    std::array<FlexGrid*, 2> fgBS{};
    QWidget* pbIE = nullptr;
    QLabel* pbClose = nullptr; // on the frame, over the view's top right
    QLineEdit* tbLstEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmMain& m_frame;
};
