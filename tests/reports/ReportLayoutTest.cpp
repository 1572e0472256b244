#include "reports/ReportLayout.h"
#include "core/AppSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using reportLayout::Family;

namespace {

class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { appSettings::useFile(m_dir.filePath(QStringLiteral("s.ini"))); }
    void TearDown() override { appSettings::useFile(QString()); }
    static QString get(const QString& key) { return appSettings::getText("Settings", key); }
    static void put(const QString& key, const QString& v) { appSettings::set("Settings", key, v); }
    QTemporaryDir m_dir;
};

} // namespace

TEST(ReportLayoutKeys, KeyFollowsTheFlagsAndTheLevelKind) {
    struct Case {
        bool bank;
        int kind;
        const char* code;
        bool bankWise;
        const char* key;
    };
    const Case cases[] = {
        {true, 4, "B", true, "ColWidRBank"}, // a bank schedule wins over the kind
        {false, 1, "", false, "ColWidRCB"},  {false, 2, "", false, "ColWidRRP"},
        {false, 3, "", false, "ColWidRS"},   {false, 4, "A1", true, "ColWidRL"},
        {false, 4, "B", false, "ColWidRL"},  {false, 4, " D ", true, "ColWidRLW"},
        {false, 5, "", false, ""},           {false, 7, "", false, ""},
        {false, 0, "", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportLayout::widthKey(reportLayout::familyOf(
                      c.bank, c.kind, QString::fromLatin1(c.code), c.bankWise)),
                  QString::fromLatin1(c.key))
            << c.kind << " " << c.code;
}

TEST_F(ReportLayoutTest, SavedWidthsResolveAgainstTheDefaults) {
    const QString defaults = QStringLiteral("900,0,4500,1850");
    // Missing key: the defaults, and the twin remembers them.
    EXPECT_EQ(reportLayout::resolveWidths("ColWidRRP", defaults, 4).join(','), defaults);
    EXPECT_EQ(get("ColWidRRPOrg"), defaults);

    // A saved list of the right length survives a change of the defaults.
    put("ColWidRRP", "900,0,3000,0");
    EXPECT_EQ(reportLayout::resolveWidths("ColWidRRP", "1000,0,4000,1800", 4).join(','),
              QStringLiteral("900,0,3000,0"));
    EXPECT_EQ(get("ColWidRRPOrg"), QStringLiteral("1000,0,4000,1800")) << "new defaults kept";

    // A list with fewer entries than captions (the layout gained a column) is replaced.
    const QString wider = QStringLiteral("900,0,4500,1850,1850");
    EXPECT_EQ(reportLayout::resolveWidths("ColWidRRP", wider, 5).join(','), wider);
    EXPECT_EQ(get("ColWidRRP"), wider);
}

TEST(ReportLayoutArithmetic, AutoWidthFillsTheGrid) {
    struct Case {
        int width, sum, grid, expected;
    };
    const Case cases[] = {
        {4000, 10000, 12300, 4000 + 909}, // shortfall 2000 / 2.2
        {4000, 14000, 12300, 3000},       // excess 2000: half of it
        {2000, 20000, 12300, 1500},       // never narrower than 1500
        {0, 14000, 12300, 0},             // a hidden column stays hidden
        {4000, 12001, 12300, 4000},       // excess 1: half rounds to the even 0
        {4000, 12003, 12300, 3998},       // excess 3: 1.5 rounds to 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportLayout::autoWidth(c.width, c.sum, c.grid), c.expected)
            << c.width << " " << c.sum;
}
