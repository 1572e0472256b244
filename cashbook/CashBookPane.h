#pragma once
// The cash-book view of the main window: the title strip with the day shown
// and "<" ">", the day grid fgData with its hidden cell editor, and the status
// panel with the balance labels and Add/Edit. It owns these controls; the
// installed cash book (CashBookHooks) fills them.

#include "cashbook/DayViewLayout.h"
#include "core/shell/MainPane.h"

#include <QObject>
#include <array>

class QLabel;
class ctrl_Button;
class frmMain;
struct FlexKey;

class CashBookPane : public QObject, public DayViewPane {
    Q_OBJECT
public:
    explicit CashBookPane(frmMain& frame);
    ~CashBookPane() override;

    QWidget* widget() const override { return pic_Viewport; }
    void place(const mainLayout::LayoutResult& frame) override;
    QList<FlexGrid*> zoomGrids() const override;
    QList<FlexGrid*> wheelGrids() const override;

    FlexGrid* grid() const override { return fgData; }
    QLineEdit* cellEditor() const override { return tbCell; }
    QWidget* dateStrip() const override { return pbDate; }
    QString shownDate() const override;
    void setShownDate(const QString& day) override;
    void setTitles(const QString& title, const QString& subTitle) override;
    void showFigures(bool shown) override;
    void showBalances() override;
    void placeCashLabel() override;
    void arrangeGrid() override;
    bool loadOpenedYear(bool& oldFormat) override;
    void stepDay(int days) override;
    void showPickedDay(const QDate& day, bool newMonthCheck) override;
    void showTitleLinks() override;

    // The controls; other windows reach them through the pane.
    QWidget* pic_Viewport = nullptr;
    QWidget* pbTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblSTitle = nullptr;
    QLabel* lblPr = nullptr; // "Print": the cash book of the day shown
    QLabel* lblRP = nullptr; // "Receipts & Payments"
    QWidget* pbDate = nullptr;
    std::array<QLabel*, 2> lblDate{}; // element 1 is the shown day
    ctrl_Button* cbPrev = nullptr;
    ctrl_Button* cbNext = nullptr;
    FlexGrid* fgData = nullptr;
    QLineEdit* tbCell = nullptr; // never shown: carries a posting's amount
    // Never shown: the code (0) and head (1) boxes over the grid; a digit or
    // letter typed on the grid is kept in one of them.
    std::array<QLineEdit*, 2> tbData{};
    QWidget* pbStat = nullptr;
    QLabel* lblCredit = nullptr;
    QLabel* lblDebit = nullptr;
    QLabel* lblBal = nullptr;
    QLabel* lblCashBal = nullptr;
    std::array<QLabel*, 2> lblCode{};
    std::array<QLabel*, 2> lblHead{};
    std::array<QLabel*, 2> lblDesc{};
    ctrl_Button* cbAdd = nullptr;
    ctrl_Button* cbEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected row's code, head and narration on the strip's upper line.
    void placeRowDetails();
    // What the view's layout reads of the pane: its labels' widths.
    dayViewLayout::Input measureView() const;
    // Loads the day (dd-mm-yyyy) into the grid and shows the day the load ended on.
    void loadDay(QString text);
    // The year's rows changed: the day on show, its balances and the cash figure again.
    void reloadShownDay();
    void gridKeyDown(FlexKey& key);
    void gridDblClick();
    void fgData_MouseMove(const QPoint& pos);
    void fgData_MouseUp(int button);
    // Highlights the whole current row, the current cell staying where it is.
    void selectCurrentRow();
    void setEntryBox(int index, const QString& text);
    // A title link: blue without underline well inside, black underlined near its edge.
    void hoverLink(QLabel* link, const QPoint& pos);
    void restLink(QLabel* link, const QColor& color);
    void cbAdd_Click();
    // The Receipts and Payments report, from its options.
    void lblRP_Click();
    // Prints the cash book of the day on show.
    void lblPr_Click();

    frmMain& m_frame;
    std::array<int, 3> m_detailLefts{}; // where the code, head and narration columns start
    int m_detailTop = 0;
};
