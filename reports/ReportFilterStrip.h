#pragma once
// The report view's filter strip: the drop-down lists a schedule fills (banks,
// branches, account types twice, amount tests), their arrows over the header,
// the in-place edit of an amount test and the Filtered link. Its choice
// filters the grid of the level on show, by that level's roles.

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class FlexGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace reports {
class ReportView;
}

class ReportFilterStrip : public QObject {
    Q_OBJECT
public:
    // area: the report view's panel (lists and arrows); link: the title strip's
    // "Filtered" label; editorParent: the window the amount editor floats on.
    ReportFilterStrip(QWidget* area, QLabel* link, QWidget* editorParent, reports::ReportView& view,
                      QObject* parent = nullptr);

    // What the filter changed asks of the view around it (its totals, its labels).
    std::function<void()> relayout;

    // List 0..4 (item 0 "All" in front), all checked but the amount tests.
    void fillFilterList(int list, const QStringList& items);
    void filterReports();
    bool filterOpen() const;
    // Open arrow i's list, close them all.
    void pbDown_Click(int i);
    void pbUp_Click();
    void lstFilter_ItemCheck(int list, int item);
    void lstFilter_Click(int list);
    void tbLstEdit_KeyDown(int key, int shift);
    void lblFiltered_Click();
    void resetListEditor();
    // The mouse over column c of the header of grid g: the arrow of the list that
    // filters it shows (a schedule's), the others go.
    void showArrowFor(FlexGrid& g, int c);
    void hideArrows();

    std::array<QFrame*, 4> frFilter{};
    std::array<QListWidget*, 5> lstFilter{};
    std::array<QLabel*, 4> pbDown{};
    std::array<QLabel*, 4> pbUp{};
    QLabel* lblFiltered = nullptr;
    QLineEdit* tbLstEdit = nullptr;
    int amountFilterCol = 0;
    int editList = -1;
    int editItem = -1;
    std::array<QString, 4> savedFilter; // lists 0, 1, 2 and 4

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkAll(QListWidget* list, bool on);
    void mirrorTypes(int from);

    QWidget* m_area;
    QWidget* m_editorParent;
    reports::ReportView& m_view;
};
