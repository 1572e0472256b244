#pragma once
// The history of report views: one entry per built report, so that Back can
// build an earlier report again exactly as it was shown. Bounded: at most
// `capacity` entries; the depth never goes below 0 or past the capacity.

#include "reports/ReportShown.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace reports {

struct ViewEntry {
    qint16 kind = 0;
    bool yearly = false;
    bool monthly = false;
    bool daily = false;
    bool annual = false;
    QDate fromDate;
    QDate toDate;
    qint16 fromDay = 0;
    qint16 toDay = 0;
    qint16 fromMonth = 0;
    qint16 toMonth = 0;
    qint16 fromYear = 0;
    qint16 toYear = 0;
    qint16 selRow = 1;
    bool valid = false;
    QString codeFrom; // the group letter for Schedules
    QString codeTo;
    QString headFrom;
    QString headTo;
    qint16 amountFilter = 0;
    QString bank;
    QString acType = QStringLiteral("All");
    // Verify Ledger's two options.
    bool mismatchOnly = false;
    bool nilList = false;
    // What a rebuild takes from the session besides the options: the year and
    // its file, so Back rebuilds the report of the year it was built for.
    QString reportYear;
    QString reportYearFile;
    QString reportConnStr;
    // The report as it was shown: its roles, layout and titles (no grid).
    ReportShown shown;
};

class ViewHistory {
public:
    static constexpr int capacity = 100;

    int viewDepth() const { return int(m_entries.size()); }
    bool empty() const { return m_entries.isEmpty(); }
    // Entry 1 is the oldest, entry viewDepth() the newest; a default entry outside.
    ViewEntry at(int index) const;
    // Adds an entry on top; at capacity the oldest goes.
    void push(const ViewEntry& entry);
    // Removes the newest entry (nothing when empty).
    void pop();
    void clear() { m_entries.clear(); }
    // The entry a rebuild reads: the one before the newest (viewDepth() - 1).
    ViewEntry restoreEntry() const { return at(viewDepth() - 1); }

    // The next build rebuilds restoreEntry() instead of reading the options window.
    bool viewRestore = false;
    int restoreRow = 0; // the row to select after that build

private:
    QList<ViewEntry> m_entries;
};

} // namespace reports
