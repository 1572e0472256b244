#pragma once
// The report view of the main window: the title strip with Export,
// Reconciliation, S(ubtotals), Preview and Print, the account strip, the
// stacked report grids fgReport(0..) with their levels and history
// (ReportLevels), the totals strip and the close box. It composes the filter
// strip (ReportFilterStrip), the reconciliation strip (ReconStrip) and the
// Income and Expenditure view (IncomeExpenditureView). The report windows fill it.

#include "core/shell/MainPane.h"
#include "core/shell/PrintHandOver.h"
#include "reports/ReportLayout.h"
#include "reports/ReportLevels.h"
#include "reports/ReportState.h"
#include "reports/ReportOptions.h"
#include "reports/ReportShown.h"
#include "reports/ReportView.h"
#include "reports/ReportViewLayout.h"
#include "reports/ReportViewChrome.h"

#include <QObject>
#include <QStringList>
#include <array>

class IncomeExpenditureView;
class QLabel;
class ReconStrip;
class ReportFilterStrip;
class ctrl_Button;
class frmMain;
class frmPop;
struct FlexKey;

class ReportPane : public QObject,
                   public ReportViewPane,
                   public reports::ReportView,
                   public reports::ReportViewer,
                   public reports::ReportViewChrome {
    Q_OBJECT
public:
    explicit ReportPane(frmMain& frame);
    ~ReportPane() override;

    QWidget* widget() const override { return pic_Report; }
    void place(const mainLayout::LayoutResult& frame) override;
    QList<FlexGrid*> zoomGrids() const override;
    QList<FlexGrid*> wheelGrids() const override;

    bool isShown() const override;
    void hideView() override;
    QList<FlexGrid*>& grids() override { return fgReport; }
    FlexGrid* gridOnShow() const override;
    void resetListEditor() override;

    int historyCount() const override { return m_levels.history().viewDepth(); }
    void clearHistory() override { m_levels.history().clear(); }
    bool showPreviousView() override;

    // reports::ReportView
    void reArrangeReportGrid(const QString& rHdrDat, const QString& rHdrWid,
                             const QString& rHdrAlign, int autoWidCol,
                             const QString& rSubHdrDat) override;
    void updateFGZoom() override;
    FlexGrid* topGrid() const override { return gridOnShow(); }
    void showView() override;
    reports::ViewHistory& history() override { return m_levels.history(); }
    reports::ReportShown& shownAt(int level) override;
    const reports::ReportShown& shownAt(int level) const override;
    int levelOnShow() const override;
    void drawTitles() override;

    // reports::ReportViewChrome
    void prepareForBuild() override;
    void setAccountStrip(bool shown) override;
    void setDescriptionShown(bool shown) override;
    void setReconButton(bool shown, const QString& caption) override;
    void setFilteredLabel(bool shown) override;
    bool openNextLevel() override { return openNewLevel(); }

    // reports::ReportViewer
    bool openNewLevel() override;
    void fillFilterList(int list, const QStringList& items) override;
    void filterReports() override;
    void selectRow(int row) override;

    // The viewer's handlers.
    // The drill-down (a double click, or Enter: byKey).
    void fgReport_DblClick(int index, bool byKey = false);
    void fgReport_Click(int index);
    void fgReport_MouseDown(int index, int button, int shift);
    void fgReport_EnterCell(int index);
    void fgReport_MouseMove(int index);
    void fgReport_KeyDown(int index, FlexKey& key);
    // Back: the close box and Esc.
    void pbClose_Click();
    void printCurrentReport();
    // What Print, Preview and Export of the view take: the grid on show, its titles,
    // roles and account lines (the Cash Book's day layout when cashBook).
    std::optional<printHandOver::Source> printSource(bool cashBook) const;
    void previewCurrentReport();
    // The day grid's right button: its column chooser.
    void popDayChooser();
    // The chooser menu of the level on show (none for kinds without one).
    reportLayout::Family levelFamily() const;
    frmPop* chooser() const { return m_pop; }
    // The parts the pane is made of.
    ReportFilterStrip& filterStrip() const { return *m_filter; }
    ReconStrip& reconStrip() const { return *m_recon; }
    IncomeExpenditureView& incomeExpenditure() const { return *m_ie; }
    // Reconciliation marks, set up before a ledger build.
    void prepareRecon(bool on);

    const ReportLevels::Level& level(int i) const { return m_levels.at(i); }
    // The title strip's height for its lines; what lies under it moves down.
    void growTitleStrip();
    // The titles and the totals strip emptied, value and labels, for the next report.
    void clearTitles();
    // Another file was opened: its levels close and the day view shows.
    void closeForNewYear();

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
    QLabel* lblFiltered = nullptr; // the filter strip's link
    QWidget* pbRSTitle = nullptr;
    std::array<QLabel*, 2> lblRCode{}; // code, head and description of the account strip
    QLabel* lblRHead = nullptr;
    QLabel* lblRDesc = nullptr;
    QWidget* pbFTitle = nullptr;
    // The footer strip of a Cash Book: the row's code, head and description, its
    // head's figures and the cash balance.
    QLabel* lblCodeF = nullptr;
    QLabel* lblHeadF = nullptr;
    QLabel* lblDescF = nullptr;
    QLabel* lblCreditF = nullptr;
    QLabel* lblDebitF = nullptr;
    QLabel* lblBalF = nullptr;
    QLabel* lblCashBalF = nullptr;
    int sortToggle = 0;
    QList<FlexGrid*> fgReport; // stacked report grids, level 0 first
    QWidget* pbTotals = nullptr;
    QLabel* lblTotals = nullptr;
    std::array<QLabel*, 4> lblTotalAmt{}; // opening, receipts, payments, balance
    QLabel* pbClose = nullptr; // on the frame, over the view's top right

    // The Income and Expenditure view over the report area.
    void finalIncomeExpenditure();
    // Gives the report area back as it was before the view opened (the day when it was shut).
    void closeIncomeExpenditure();
    bool incomeExpenditureShown() const { return m_ieShown; }


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAccountStrip();
    // The Cash Book's footer: code and head on the first line, the head's figures and
    // the cash figure under them, each label as wide as its text.
    void placeFooterStrip();
    // What the view's layout reads of the pane: its labels' widths and the report on show.
    reportViewLayout::Input measureView() const;
    FlexGrid* makeReportGrid(int level);
    void connectGrid(FlexGrid* grid);
    int indexOf(const FlexGrid* grid) const;
    bool busy() const;
    void fillChooserItems(reportLayout::Family family, const QStringList& caps,
                          const QStringList& widths, const QStringList& defaults);
    reportLayout::Family familyFor(int levelKind) const;

    frmMain& m_frame;
    frmPop* m_pop = nullptr;
    ReportLevels m_levels;
    ReportFilterStrip* m_filter = nullptr;
    ReconStrip* m_recon = nullptr;
    IncomeExpenditureView* m_ie = nullptr;
    QLabel* m_headCaption = nullptr; // "Head of A/c :" of the account strip
    std::array<QLabel*, 2> m_footerCaptions{}; // "Code :" and "Head of A/c :" of the footer
    bool m_ieShown = false;
    bool m_relayoutQueued = false; // a layout after a change of column widths is on its way
    // What the report area showed under the Income and Expenditure view.
    struct Below {
        bool wasShown = false;
        int kind = 0;
        reports::ReportShown shown;
        bool accountStrip = false;
        bool buttons = false;
    } m_ieBelow;
};
