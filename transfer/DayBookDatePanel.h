#pragma once
// The Day Book's panel of indent dates: the officer ticks the dates whose rows are to be
// imported, then Ok or Cancel. It lies inside the Day Book's frame and can be dragged onto
// the grid; dropped elsewhere it stays where it was.

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class ctrl_Button;

class DayBookDatePanel : public QWidget {
    Q_OBJECT
public:
    // parent: the Day Book's frame; grid: the widget a drop lands on.
    DayBookDatePanel(QWidget* parent, QWidget* grid);

    // Fills the list (all unticked) and shows the panel in front.
    void showDates(const QStringList& dates);
    // The ticked dates in list order.
    QStringList tickedDates() const;

    QLabel* lblDate[2] = {nullptr, nullptr};
    QListWidget* lstDate = nullptr;
    ctrl_Button* cbDate[2] = {nullptr, nullptr};

signals:
    // Index 0 Ok (with the ticked dates), 1 Cancel; the panel has hidden itself.
    void chosen(int index, const QStringList& dates);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void cbDate_Click(int index);

    QWidget* m_grid;
    bool m_dragging = false;
};
