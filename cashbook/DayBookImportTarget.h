#pragma once
// What the day-book imports ask of the Day Book window: its groups, the panel
// that offers the dates, and the few steps an import takes on the groups shown.

#include "cashbook/DayBookGroups.h"

#include <QList>

class FlexGrid;
class QWidget;

class DayBookImportTarget {
public:
    // The window, which also parents what an import keeps.
    virtual QWidget* importWindow() = 0;
    // Where the date panel lies, over the grid.
    virtual QWidget* datePanelParent() = 0;
    virtual FlexGrid* datePanelGrid() = 0;
    // The editor, the lists and the calendar out of the way.
    virtual void hidePopups() = 0;

    // The day the Day Book was opened for (dd-mm-yyyy).
    virtual QString openedDay() const = 0;
    // The rows shown, and their groups.
    virtual dayBook::DayBookGrid shownRows() const = 0;
    virtual QList<dayBook::Group> groups() const = 0;
    // The rows shown in place of those before and the Day Book saved, the current cell
    // under the last group's header. False (the message shown) when the save is refused:
    // the rows before stay.
    virtual bool showAppended(const dayBook::DayBookGrid& rows) = 0;
    // The totals bar, after a refused Accept.
    virtual void showPendingTotals() = 0;
    // After an Accept: the grid, the totals and the window's marks start empty.
    virtual void showAccepted() = 0;
    // The groups shown came from an import: Accept posts them all as new entries.
    virtual void setImportedBatch(bool imported) = 0;
    virtual void focusGroups() = 0;
    // Hidden, the groups kept.
    virtual void closeKept() = 0;

protected:
    ~DayBookImportTarget() = default;
};
