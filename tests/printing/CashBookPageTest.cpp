// The Cash Book's day layout on the recording surface: day headings, italic
// narrations under the head, per-day sums carried as "B/F"/"C/F", total rules.

#include "core/gMain.h"
#include "printing/PageEngine.h"
#include "printing/RecordingSurface.h"
#include "tests/printing/PrintTestGrids.h"

#include <gtest/gtest.h>

using namespace printing;
using namespace printTest;

namespace {

QList<CashEntry> entries(int n, const QString& amount) {
    QList<CashEntry> out;
    for (int i = 0; i < n; ++i)
        out.append({QStringLiteral("Fees"), QString(), amount, QString()});
    return out;
}

LayoutOutcome lay(const GridSnapshot& g, RecordingSurface& s, PageJob j = cashJob()) {
    LayoutOutcome out = layPages(g, j, s);
    s.endDocument();
    return out;
}

// The table's left rule: a table wider than even margins allow moves left.
double ruleLeft(const RecordingSurface& s, int page = 1) {
    double x = 1e9;
    for (const RecordedLine& l : s.verticalLines(page))
        x = std::min(x, l.x1);
    return x;
}

// Start of the head column: its rule stands 50 past the Code column's end.
double headX(const RecordingSurface& s) {
    QList<double> xs;
    for (const RecordedLine& l : s.verticalLines(1))
        if (!xs.contains(l.x1)) xs << l.x1;
    std::sort(xs.begin(), xs.end());
    return xs.value(2) - 50;
}

} // namespace

TEST(CashBookPage, DayHeadingsNarrationsAndBlankZeros) {
    const QString longNarration =
        QStringLiteral("Being the fees received from the students of the tenth standard");
    const GridSnapshot g = cashBook({
        {QStringLiteral("01-04-2007"),
         {{QStringLiteral("Fees"), longNarration, QStringLiteral("10.00"), QStringLiteral("0.00")},
          {QStringLiteral("Rent"), QString(), QStringLiteral("5.00"), QString()}}},
        {QStringLiteral("02-04-2007"), entries(1, QStringLiteral("7.00"))},
    });
    RecordingSurface s;
    lay(g, s);
    ASSERT_EQ(s.pages(), 1);
    for (const QString& day : {QStringLiteral("01-04-2007"), QStringLiteral("02-04-2007")}) {
        const RecordedText* h = s.find(day, 1);
        ASSERT_TRUE(h) << day.toStdString();
        EXPECT_TRUE(h->font.bold && h->font.underline);
        EXPECT_DOUBLE_EQ(h->x, (12240 + 200) / 2 - 500);
    }
    EXPECT_FALSE(s.find(QStringLiteral("0.00"), 1));
    // The narration: 9 italic under the head, cut back to a blank, the rest below.
    const RecordedText* fees = s.find(QStringLiteral("Fees"), 1);
    ASSERT_TRUE(fees);
    EXPECT_DOUBLE_EQ(fees->x, headX(s) + 110);
    const RecordedText* first = s.find(QStringLiteral("  Being"), 1, true);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->font.italic);
    EXPECT_EQ(first->font.size, 9);
    EXPECT_DOUBLE_EQ(first->x, fees->x);
    EXPECT_DOUBLE_EQ(first->y, fees->y + 230 + 25);
    EXPECT_TRUE(first->text.endsWith(QLatin1Char(' ')));
    // It ends short of the head column's rule.
    double headRule = 1e9;
    for (const RecordedLine& l : s.verticalLines(1))
        if (l.x1 > first->x) headRule = std::min(headRule, l.x1);
    EXPECT_LE(first->x + first->text.size() * 90, headRule - 100);
    const RecordedText* second = s.find(QStringLiteral("standard"), 1, true);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->y, first->y + 210 + 25);
    EXPECT_EQ(first->text + second->text, QStringLiteral("  ") + longNarration);
    // An entry without narration takes one line: Rent stands a row pitch below its narration.
    EXPECT_DOUBLE_EQ(s.find(QStringLiteral("Rent"), 1)->y, second->y + 230 + 35 + 35);
}

TEST(CashBookPage, SumsRunPerDayAcrossPages) {
    const GridSnapshot g = cashBook({
        {QStringLiteral("01-04-2007"), entries(3, QStringLiteral("10.00"))},
        {QStringLiteral("02-04-2007"), entries(60, QStringLiteral("1.00"))},
    });
    RecordingSurface s;
    lay(g, s);
    ASSERT_GE(s.pages(), 2);
    const RecordedText* cf = s.find(QStringLiteral("C/F"), 1);
    ASSERT_TRUE(cf);
    // Page 1: day 1's 6 rows, then day 2's heading, O/B (100.00) and entries.
    const QStringList page1 = s.pageTexts(1);
    int day2Entries = 0;
    for (const RecordedText& t : s.texts)
        if (t.page == 1 && t.text == QLatin1String("1.00")) ++day2Entries;
    const QString carried = gMain::formatAmount(100 + day2Entries);
    EXPECT_TRUE(page1.contains(carried)) << carried.toStdString();
    // Page 2: the day continued under the captions, then "B/F" with the same figure.
    const RecordedText* cont = s.find(QStringLiteral("02-04-2007"), 2);
    const RecordedText* bf = s.find(QStringLiteral("B/F"), 2);
    ASSERT_TRUE(cont && bf);
    EXPECT_LT(cont->y, bf->y);
    EXPECT_TRUE(s.pageTexts(2).contains(carried));
    EXPECT_FALSE(s.find(QStringLiteral("B/F "), 2));
}

TEST(CashBookPage, TotalRulesAndTheLastRow) {
    const GridSnapshot g = cashBook({{QStringLiteral("01-04-2007"), entries(2, "10.00")},
                                     {QStringLiteral("02-04-2007"), entries(1, "10.00")}});
    RecordingSurface s;
    lay(g, s);
    QList<const RecordedText*> totals;
    for (const RecordedText& t : s.texts)
        if (t.text == QLatin1String("Total ")) totals << &t;
    ASSERT_EQ(totals.size(), 2);
    // The Ch.Date column's left edge: its caption stands 110 inside (the head gives way
    // when the captions widen their columns past the page).
    const double chDateX = s.find(QStringLiteral("Ch.Date"), 1)->x - 110;
    EXPECT_FALSE(totals[0]->font.bold);
    EXPECT_TRUE(totals[1]->font.bold); // the last row
    const double y = totals[0]->y;
    QList<double> ys;
    for (const RecordedLine& l : s.horizontalLines(1))
        if (l.x1 == chDateX + 60) ys << l.y1 - y;
    EXPECT_EQ(ys.mid(0, 3), (QList<double>{-20, 250, 260}));
    // The last row: a rule above at its line and two under it, from the left rule.
    const double last = totals[1]->y;
    QList<double> lastRules;
    for (const RecordedLine& l : s.horizontalLines(1))
        if (l.x1 == ruleLeft(s) && l.y1 >= last && l.y1 <= last + 265) lastRules << l.y1 - last;
    EXPECT_TRUE(lastRules.contains(0));
    EXPECT_TRUE(lastRules.contains(265));
    EXPECT_TRUE(lastRules.contains(255));
}

TEST(CashBookPage, DayHeadingNearTheBottomWaitsForTheNextPage) {
    const GridSnapshot g = cashBook({{QStringLiteral("01-04-2007"), entries(2, "10.00")},
                                     {QStringLiteral("02-04-2007"), entries(1, "10.00")}});
    // Day 1's Total stands at 2970; day 2's heading at 3320 has 1650 left.
    RecordingSurface s(12240, 11520, 4970);
    lay(g, s);
    ASSERT_EQ(s.pages(), 2);
    EXPECT_FALSE(s.find(QStringLiteral("02-04-2007"), 1));
    const RecordedText* cont = s.find(QStringLiteral("02-04-2007"), 2);
    ASSERT_TRUE(cont);
    EXPECT_TRUE(cont->font.underline);
}

// Captions keep apart ("Rt.No" and "Vr.No" in their narrow columns) and no column rule
// runs through a day's heading, on the first page or one brought forward.
TEST(CashBookPage, CaptionsKeepApartAndRulesStopShortOfDayHeadings) {
    const GridSnapshot g = cashBook({{QStringLiteral("01-04-2026"), entries(3, "5.00")},
                                     {QStringLiteral("02-04-2026"), entries(60, "7.00")}});
    RecordingSurface s;
    const LayoutOutcome out = lay(g, s);
    ASSERT_GE(out.drawnPages, 2);
    const auto right = [](const RecordedText& t) {
        return t.x + double(t.text.size()) * t.font.size * 10;
    };
    for (int page = 1; page <= out.drawnPages; ++page) {
        SCOPED_TRACE(page);
        QList<RecordedText> captions, headings;
        const double captionY = s.find(QStringLiteral("Rec"), page)->y;
        for (const RecordedText& t : s.texts) {
            if (t.page != page) continue;
            if (t.y == captionY && t.x > ruleLeft(s, page) + 100) captions << t;
            if (t.font.underline) headings << t;
        }
        ASSERT_GE(captions.size(), 8);
        for (int i = 1; i < captions.size(); ++i)
            EXPECT_LE(right(captions[i - 1]) + 50, captions[i].x)
                << captions[i - 1].text.toStdString() << " | " << captions[i].text.toStdString();
        ASSERT_FALSE(headings.isEmpty());
        for (const RecordedText& h : headings)
            for (const RecordedLine& l : s.verticalLines(page))
                EXPECT_FALSE(l.x1 > h.x && l.x1 < right(h) && l.y1 < h.y + 230 && l.y2 > h.y)
                    << h.text.toStdString() << " crossed at " << l.x1;
    }
}

// Entries whose narrations take two more lines: no page's last line, nor its C/F line,
// runs into the footer.
TEST(CashBookPage, NarratedEntriesLeaveTheFooterClear) {
    QList<CashEntry> narrated;
    for (int i = 0; i < 60; ++i)
        narrated.append({QStringLiteral("Fees"),
                         QStringLiteral("Being the fees received from the students of the "
                                        "tenth standard for the month of April %1")
                             .arg(i),
                         QStringLiteral("10.00"), QString()});
    const GridSnapshot g = cashBook({{QStringLiteral("01-04-2007"), narrated}});
    // Page heights across one row's pitch: a page's last row falls anywhere near its end.
    for (int height = 14400; height < 15200; height += 100) {
        SCOPED_TRACE(height);
        RecordingSurface s(12240, 11520, height);
        const LayoutOutcome out = lay(g, s);
        ASSERT_GE(out.drawnPages, 3);
        for (int page = 1; page <= out.drawnPages; ++page) {
            const RecordedText* footer = s.find(QStringLiteral("Page: %1").arg(page), page);
            ASSERT_TRUE(footer);
            for (const RecordedText& t : s.texts) {
                if (t.page == page && t.y < footer->y) {
                    EXPECT_LE(t.y + t.font.size * 20 + 30 + 100, footer->y)
                        << "page " << page << ": " << t.text.toStdString();
                }
            }
        }
        EXPECT_TRUE(s.find(QStringLiteral("C/F"), 1));
    }
}
