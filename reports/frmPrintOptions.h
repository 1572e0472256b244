#pragma once
// Print/View Options: the report kind by a tab, the period and per kind the
// account range (Ledger) or the group, bank, type and amount test
// (Schedules, Collection of A/c). Its Ok is the report dispatch. It stays
// loaded and hidden between reports so its controls keep the last options;
// Cancel unloads it.

#include "reports/ReportOptions.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class FlexGrid;
class cls_AutoComplete;
class ctrl_SkinableButton;
class ctrl_SkinableForm;
class ctrl_TimerLabel;

class frmPrintOptions : public QDialog {
    Q_OBJECT
public:
    // Tabs of tabPrint; pages are the control-array indexes.
    enum Tab { tabCashBook = 0, tabRP, tabSchedules, tabLedger, tabSB, tabFD, tabCollection };
    static constexpr int pages = 5; // 0 Cash Book .. 3 Ledger, 4 Collection of A/c

    explicit frmPrintOptions(QWidget* parent = nullptr);
    ~frmPrintOptions() override;

    // The window while it is loaded; load() gives it, loading it first (hidden).
    static frmPrintOptions* instance();
    static frmPrintOptions* load();
    static void unload();

    // The menus: shows the window on a tab (not modal), focus where the tab wants it.
    void showOnTab(int tab);
    // The report menu's "Reconciliation": the Ledger tab, and the next Ok builds the
    // ledger with its reconciliation marks.
    void showForReconciliation();

    void cbOk_Click();
    void cbCancel_Click();
    void tabPrint_Click(int tab);
    void updateDTP();
    void loadDBGroups();
    void updateBankWise(int page);
    // The report year and its file, set explicitly: every page's year combo and
    // date pickers move into it.
    void setReportYear(int year);
    // The year the reports are built for ("2007") and its file; the open year's
    // unless a year list of the window picked another.
    QString reportYear() const { return m_reportYear; }
    QString reportYearFile() const { return m_reportYearFile; }

    // The options the controls hold for the report kind in force.
    reports::ReportOptions options() const;
    // The options side of a drill-down from a row of the grid of level fromLevel.
    void drillDown(FlexGrid& grid, int row, int fromLevel);
    // The cash-book grid's double click on a saved row: the ledger of its code for the year.
    void ledgerOfDayRow(const QString& code, const QString& receipts, const QString& payments,
                        const QString& date);

    int pageIndex = 0;
    bool okBlocked = false;
    bool codeValid = false;
    QString reportName;

    ctrl_SkinableForm* skinForm = nullptr;
    QTabWidget* tabPrint = nullptr;
    std::array<QWidget*, 7> pbPrint{};
    std::array<QRadioButton*, 4> obDaily{}, obMonth{}, obYear{};
    QRadioButton* obAnnualy = nullptr;
    std::array<QDateEdit*, 4> dtpFrom{}, dtpTo{};
    std::array<QComboBox*, 4> coFrom{}, coTo{}, coYear{}, coAYear{};
    std::array<ctrl_TimerLabel*, 4> lblTmr{};
    QCheckBox* ckWithBal = nullptr;
    QComboBox* coGenAc = nullptr;
    std::array<QComboBox*, pages> coGroup{}, coAmount{};
    QComboBox* coType = nullptr;
    QLabel* lblGroup = nullptr;
    QLabel* lblType = nullptr;
    QStringList lstGroup;        // bank names, sorted
    QLineEdit* tbCode = nullptr; // the Ledger page's boxes
    QLineEdit* tbHead = nullptr;
    QLineEdit* tbCodeTo = nullptr;
    QLineEdit* tbHeadTo = nullptr;
    QCheckBox* ckBankWise = nullptr;
    ctrl_SkinableButton* cbOk = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_reportYear;
    QString m_reportYearFile;
    QString m_reportConnStr;

    void Form_Load();
    QWidget* buildPeriodPage(int page, bool daily, bool annual);
    void buildSchedulesPage();
    void buildLedgerBoxes();
    void buildCollectionPage();
    void watch(QWidget* w);

    void selectPeriod(int page, reports::Period period);
    reports::Period periodOf(int page) const;
    void periodClicked(int page, reports::Period period);
    void coFrom_Change(int page);
    void coTo_Change(int page);
    void coAYear_Change(int page);
    void coYear_Change(int page);
    void dtpFrom_Change(int page, bool closeUp);
    void tbCode_Change(QLineEdit* code, QLineEdit* head, bool from);
    void tbHead_Change(QLineEdit* head, QLineEdit* code);
    void coGenAc_Change();
    void flashMonth(int page);
    void setMonthText(QComboBox* box, const QString& text);
    void takePeriod(int toPage, int fromPage);
    void selectGeneralAc(const QString& prefix);
    void setLedgerCodes(const QString& from, const QString& to);
    void runOkFromDrill(int row);

    cls_AutoComplete* acCode = nullptr;
    cls_AutoComplete* acCodeTo = nullptr;
    cls_AutoComplete* acHead = nullptr;
    cls_AutoComplete* acHeadTo = nullptr;
    bool codeTyping = false;
    bool headTyping = false;
    bool m_tabSwitching = false;
    bool m_okRunning = false;
    bool m_reconAsked = false;
    // The To box lost the focus only because its window did (another window came to the
    // front, or the window was re-created): getting it back is no move into the box.
    bool m_toLeftWithWindow = false;
    bool m_lastBuilt = false; // the last Ok built a report
};
