#pragma once
// The Day Book's calendar panel for a cheque date: a date box over a month,
// collapsed to the box while closed, laid beside the cell editor.

#include "cashbook/DayBookParts.h"

#include <QObject>

class QCalendarWidget;
class QKeyEvent;
class QLineEdit;
class QWidget;

class DayBookCalendar : public QObject {
public:
    explicit DayBookCalendar(const DayBookParts& parts);

    QWidget* pbPick = nullptr;
    QLineEdit* tbDt = nullptr;
    // The month, built when the panel first opens: most Day Books never open it.
    QCalendarWidget* mvPick();

    // Open, empty, on today, the focus in the date box.
    void openCalendar();
    // Hidden and collapsed to the date box.
    void collapseCalendar();
    void hide();
    // Beside the cell editor while both are shown.
    void place();

    // True when the key was taken.
    bool tbDt_KeyDown(QKeyEvent* e);
    void tbDt_Click();
    void mvPick_Enter();
    // The calendar is writing the chosen date into the editor.
    bool committing() const { return m_committing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The month's height under the date box when open.
    void expand();

    const DayBookParts& m_parts;
    QWidget& m_window;
    QLineEdit* tbCell;
    bool m_committing = false;
    QCalendarWidget* m_month = nullptr;
};
