#pragma once
// The parts of the Day Book window and what they ask of it. The keys, the head
// lists and the calendar work on the model and the shared cell editor; for the
// window's own work (totals and the store, the panels, paste and delete) they
// call it through DayBookWindowOps.

#include <QString>

class DayBookCalendar;
class DayBookCellKeys;
class DayBookHeadLists;
class DayBookModel;
class FlexGrid;
class GridCellEditor;
class QWidget;

namespace db {
class Connection;
}

class DayBookWindowOps {
public:
    // The totals bar and the buttons; with save then the store.
    virtual void updateTotal(bool save) = 0;
    // The head lists and the calendar beside the grid; hidePanels hides both.
    virtual void placePanels() = 0;
    virtual void hidePanels() = 0;
    // The open year's file; null (the reason shown) when it can't be opened.
    virtual db::Connection* connection() = 0;
    virtual void pasteDayBook(const QString& text) = 0;
    virtual bool deleteSelectedGroup() = 0;
    // The bank linked to a head ("BankID name"); empty when none.
    virtual QString getLink(const QString& code) = 0;
    // The day the groups are dated.
    virtual QString openedDay() const = 0;

protected:
    ~DayBookWindowOps() = default;
};

// Filled by the window as it builds its parts; each part reads the others here.
struct DayBookParts {
    QWidget* window = nullptr;
    FlexGrid* grid = nullptr;
    DayBookModel* model = nullptr;
    GridCellEditor* editor = nullptr;
    DayBookWindowOps* ops = nullptr;
    DayBookCellKeys* keys = nullptr;
    DayBookHeadLists* lists = nullptr;
    DayBookCalendar* calendar = nullptr;
};
