/*
 * Pins down how money passes between three forms: a double in rupees, a 64-bit whole number of
 * paise, and text with Indian digit grouping. Tables of cases fix the rounding, grouping and zero
 * rules, and a wide sweep compares the formatter with a separate integer version. Text is read
 * back in two ways: readAmount is lenient and takes what number it can find at the start, while
 * parseAmount refuses whatever is not a well-formed amount in range. The last tests cover the size
 * limits and the checked arithmetic, which gives no value where a sum would overflow.
 */
#include "core/gMain.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// One call of formatAmount and its text. With no flag set, zero gives empty text; keepZero gives
// "0.00"; zeroAsDigit gives "0" and wins over keepZero; withRs gives "Rs. 0.00" whatever the other
// two say. For other amounts only withRs changes the text.
struct AmountCase {
    double amount;
    bool withRs;
    bool keepZero;
    bool zeroAsDigit;
    const char* expected;
};

class FormatAmount : public ::testing::TestWithParam<AmountCase> {};

TEST_P(FormatAmount, GivesTheText) {
    const AmountCase& c = GetParam();
    // Both sides are compared as plain characters, and the amount and flags are printed on failure
    // because the rows have no names.
    EXPECT_EQ(gMain::formatAmount(c.amount, c.withRs, c.keepZero, c.zeroAsDigit).toStdString(), c.expected)
        << "amount " << c.amount << " rs " << c.withRs << " keep " << c.keepZero << " digit " << c.zeroAsDigit;
}

// Zero is judged after rounding, so -0.004 follows the zero flags and loses its sign. Rounding
// works on the decimal figure: 1.005 is held in binary slightly below that value, yet must give
// 1.01. Grouping takes the last three digits and then pairs, so 1234567.5 becomes 12,34,567.50.
INSTANTIATE_TEST_SUITE_P(
    Examples, FormatAmount,
    ::testing::Values(
        // zero and the three flags
        AmountCase{0, false, false, false, ""}, AmountCase{0, false, true, false, "0.00"},
        AmountCase{0, false, false, true, "0"}, AmountCase{0, false, true, true, "0"},
        AmountCase{0, true, false, false, "Rs. 0.00"}, AmountCase{0, true, false, true, "Rs. 0.00"},
        AmountCase{0, true, true, true, "Rs. 0.00"},
        // grouping
        AmountCase{5, false, false, false, "5.00"}, AmountCase{1234, false, false, false, "1,234.00"},
        AmountCase{123456, false, false, false, "1,23,456.00"},
        AmountCase{1234567.5, false, false, false, "12,34,567.50"},
        AmountCase{123456789, false, false, false, "12,34,56,789.00"},
        AmountCase{100000, false, false, false, "1,00,000.00"},
        AmountCase{9999999999999.99, false, false, false, "99,99,99,99,99,999.99"},
        AmountCase{1234.5, true, false, false, "Rs. 1,234.50"},
        // negatives of 3, 5 and 7 integer digits: no comma after the sign
        AmountCase{-123, false, false, false, "-123.00"}, AmountCase{-12345, false, false, false, "-12,345.00"},
        AmountCase{-1234567, false, false, false, "-12,34,567.00"},
        AmountCase{-100, false, false, false, "-100.00"}, AmountCase{-1234.5, true, false, false, "Rs. -1,234.50"},
        // rounding: halves away from zero on the decimal value
        AmountCase{999.999, false, false, false, "1,000.00"}, AmountCase{0.005, false, false, false, "0.01"},
        AmountCase{1.005, false, false, false, "1.01"}, AmountCase{2.675, false, false, false, "2.68"},
        AmountCase{0.125, false, false, false, "0.13"}, AmountCase{-0.005, false, false, false, "-0.01"},
        AmountCase{-2.675, false, false, false, "-2.68"}, AmountCase{12.344, false, false, false, "12.34"},
        // a tiny negative remainder is zero, not "-0.00"
        AmountCase{-0.004, false, false, false, ""}, AmountCase{-0.004, false, true, false, "0.00"},
        AmountCase{-0.004, false, false, true, "0"}, AmountCase{-0.004, true, false, false, "Rs. 0.00"},
        // paise 01, 10 and 99 on either side of zero
        AmountCase{0.01, false, false, false, "0.01"}, AmountCase{0.1, false, false, false, "0.10"},
        AmountCase{0.99, false, false, false, "0.99"}, AmountCase{-0.01, false, false, false, "-0.01"},
        AmountCase{-0.1, false, false, false, "-0.10"}, AmountCase{-0.99, true, false, false, "Rs. -0.99"},
        AmountCase{0.994999, false, false, false, "0.99"},
        // a carry through every digit adds one
        AmountCase{9.995, false, false, false, "10.00"}, AmountCase{99999.995, false, false, false, "1,00,000.00"},
        AmountCase{-99999.995, false, false, false, "-1,00,000.00"},
        // twelve integer digits and beyond what an entry allows
        AmountCase{123456789012.34, false, false, false, "1,23,45,67,89,012.34"},
        AmountCase{-123456789012.01, false, false, false, "-1,23,45,67,89,012.01"},
        AmountCase{999999999999.99, false, false, false, "9,99,99,99,99,999.99"},
        AmountCase{1e20, false, false, false, "10,00,00,00,00,00,00,00,00,000.00"},
        AmountCase{-1e20, true, false, false, "Rs. -10,00,00,00,00,00,00,00,00,000.00"},
        // what is no amount shows as zero
        AmountCase{5e-324, false, true, false, "0.00"}, AmountCase{-5e-324, false, false, false, ""},
        AmountCase{std::numeric_limits<double>::quiet_NaN(), false, true, false, "0.00"},
        AmountCase{std::numeric_limits<double>::infinity(), false, false, false, ""},
        AmountCase{-std::numeric_limits<double>::infinity(), true, false, false, "Rs. 0.00"}));

// Any whole number of paise, as integer arithmetic writes it.
std::string paiseReference(qint64 p) {
    // The sign is dropped before dividing, since a remainder of a negative number would be
    // negative too: -12345 splits into 123 and 45. The smallest 64-bit value has no positive twin
    // and must not be passed.
    const qint64 whole = (p < 0 ? -p : p) / 100;
    const int frac = int((p < 0 ? -p : p) % 100);
    std::string digits = std::to_string(whole);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t left = digits.size() - i;
        // A comma goes before a digit when an odd count of three or more digits is left, itself
        // included. In 1234567 that holds with 5 and with 3 left, giving 12,34,567. The test on i
        // keeps a comma from leading a number such as 123.
        if (i > 0 && left >= 3 && left % 2 == 1) grouped += ',';
        grouped += digits[i];
    }
    // Zero gives empty text to match formatAmount called without flags.
    if (p == 0) return "";
    return (p < 0 ? "-" : "") + grouped + "." + char('0' + frac / 10) + char('0' + frac % 10);
}

TEST(FormatAmount, WritesEveryPaiseFigureAsIntegerArithmeticDoes) {
    std::vector<qint64> figures;
    // Covers each figure from -200.00 to 2,000.00 without gaps.
    for (qint64 p = -20000; p <= 200000; ++p)
        figures.push_back(p);
    // Each power of ten and its neighbours, up to twelve integer digits and more.
    for (qint64 t = 1000; t <= 100'000'000'000'000LL; t *= 10)
        for (qint64 d : {-101, -100, -99, -1, 0, 1, 99, 100, 101})
            figures.insert(figures.end(), {t + d, -(t + d), t * 9 + d, t * 99 / 10 + d});
    // Multiplying by 7 and adding 3 gives 1, 10, 73, 514 and so on, figures with mixed digits at
    // each length. The bound is checked before the step, so p stays below seven times the largest
    // amount and cannot overflow.
    for (qint64 p = 1; p < gMain::maxAmountPaise; p = p * 7 + 3)
        figures.insert(figures.end(), {p, -p});
    // The loop above stops short of the limit, so the limit itself is added on both sides.
    figures.push_back(gMain::maxAmountPaise);
    figures.push_back(-gMain::maxAmountPaise);
    for (qint64 p : figures) {
        // ASSERT stops at the first mismatch; with over two hundred thousand figures, a broken
        // formatter would otherwise flood the output.
        ASSERT_EQ(gMain::formatAmount(gMain::fromPaise(p)).toStdString(), paiseReference(p)) << p;
        // The largest figures here have fifteen digits, which a double still tells apart, so the
        // way to rupees and back must lose nothing.
        ASSERT_EQ(gMain::toPaise(gMain::fromPaise(p)), p) << p;
    }
}

struct ReadCase {
    const char* text;
    double value;
};

class ReadAmount : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadAmount, ReadsBack) {
    // The comparison allows for a few units in the last binary place, not for a difference in
    // paise.
    EXPECT_DOUBLE_EQ(gMain::readAmount(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

// Commas and spaces are skipped, then the longest number at the start counts and the rest is
// dropped: "12abc" gives 12 and " 1 2 3" gives 123. Text that starts with no number gives 0, even
// "Rs. 100.00". The &H and &O prefixes read as hexadecimal and octal, so &O17 is 8 + 7 = 15.
INSTANTIATE_TEST_SUITE_P(Texts, ReadAmount,
                         ::testing::Values(ReadCase{"1,23,456.50", 123456.5}, ReadCase{"-12,34,567.00", -1234567},
                                           ReadCase{"12,34,56,789.00", 123456789}, ReadCase{"", 0},
                                           ReadCase{"Rs. 100.00", 0}, ReadCase{"abc", 0}, ReadCase{"12abc", 12},
                                           ReadCase{" 1 2 3", 123}, ReadCase{"-", 0}, ReadCase{".5", 0.5},
                                           ReadCase{"1e3", 1000}, ReadCase{"&H1F", 31}, ReadCase{"&O17", 15},
                                           ReadCase{"+7.25x", 7.25}, ReadCase{"1.2.3", 1.2},
                                           ReadCase{"2024-04-01", 2024}));

// Compares in paise, because the text keeps just two decimals. The amounts are formatted without
// "Rs. ", which readAmount would turn into 0.
TEST(ReadAmount, RoundTripsFormattedAmounts) {
    for (double v : {0.01, 5.0, 1234.5, -12345.0, 1234567.89, -98765432.1})
        EXPECT_EQ(gMain::toPaise(gMain::readAmount(gMain::formatAmount(v))), gMain::toPaise(v)) << v;
}

struct PaiseCase {
    double amount;
    qint64 paise;
};

class ToPaise : public ::testing::TestWithParam<PaiseCase> {};

TEST_P(ToPaise, RoundsHalfAwayFromZero) { EXPECT_EQ(gMain::toPaise(GetParam().amount), GetParam().paise); }

// 0.1 + 0.2 comes out slightly above 0.3 in binary and must still be exactly 30 paise. Halves move
// away from zero on both sides, so 1.005 gives 101 and -1.005 gives -101.
INSTANTIATE_TEST_SUITE_P(Amounts, ToPaise,
                         ::testing::Values(PaiseCase{0, 0}, PaiseCase{1.005, 101}, PaiseCase{-1.005, -101},
                                           PaiseCase{0.1 + 0.2, 30}, PaiseCase{-0.004, 0},
                                           PaiseCase{123456789.99, 12345678999}));

// Each 0.1 becomes 10 paise before it is added, so a thousand of them make exactly 10000. Adding
// the doubles themselves would let their small binary errors pile up.
TEST(ToPaise, SumsOfManySmallAmountsStayExact) {
    qint64 sum = 0;
    for (int i = 0; i < 1000; ++i)
        sum += gMain::toPaise(0.1);
    EXPECT_EQ(sum, 10000);
    EXPECT_EQ(gMain::formatAmount(gMain::fromPaise(sum)), QStringLiteral("100.00"));
}

} // namespace

namespace {

// The one reader of typed amounts: what it takes, and what it refuses with a reason.
TEST(ParseAmount, TakesRupeesAndPaiseOnly) {
    // The paise field counts only where ok is true; refused rows hold 0 as a filler.
    struct Case {
        const char* text;
        bool allowNegative;
        bool ok;
        qint64 paise;
    };
    // Up to ten integer digits pass, not counting leading zeros, and up to three decimals. The
    // limit is tested after rounding: 9999999999.995 would become 10,00,00,00,000.00 and is
    // refused. Empty text is a valid zero, but a lone sign or point is not. Grouping must follow
    // one style throughout, so 12,34,567 and 1,234,567 pass while 12,34,567,890 does not.
    const Case cases[] = {
        {"1,23,456.50", false, true, 12345650},
        {"123,456.50", false, true, 12345650},
        {" 500 ", false, true, 50000},
        {"0.5", false, true, 50},
        {".75", false, true, 75},
        {"12.", false, true, 1200},
        {"10.005", false, true, 1001}, // a third decimal rounds, as stored amounts do
        {"", false, true, 0},
        {"0", false, true, 0},
        {"9,99,99,99,999.99", false, true, 999'999'999'999LL},
        {"0009999999999.99", false, true, 999'999'999'999LL},
        {"-1,234.50", true, true, -123450},
        {"-1,234.50", false, false, 0},
        {"-9,99,99,99,999.99", true, true, -999'999'999'999LL},
        {"1,000,000,000,000", false, false, 0}, // thirteen integer digits
        {"10,00,00,00,000.00", false, false, 0}, // eleven
        {"1,23,45,67,89,012.99", false, false, 0}, // twelve
        {"9999999999.995", false, false, 0},  // rounds above the largest
        {"-10000000000", true, false, 0},
        {"1e308", false, false, 0},
        {"1E3", false, false, 0},
        {"inf", false, false, 0},
        {"-inf", true, false, 0},
        {"nan", false, false, 0},
        {"infinity", false, false, 0},
        {"abc", false, false, 0},
        {"12abc", false, false, 0},
        {"Rs. 100", false, false, 0},
        {"1 000", false, false, 0},
        {"1.2.3", false, false, 0},
        {"1.2345", false, false, 0},
        {"+5", false, false, 0},
        {"-", true, false, 0},
        {".", false, false, 0},
        {",5", false, false, 0},
        {"5,", false, false, 0},
        {"1,,000", false, false, 0},
        {"1.000,50", false, false, 0},
        // Commas only where Indian or Western grouping puts them; any other is a slip.
        {"1,234", false, true, 123400},
        {"12,345.60", false, true, 1234560},
        {"1,23,45,678", false, true, 1234567800},
        {"1,234,567", false, true, 123456700},
        {"-12,34,567", true, true, -123456700},
        {"12,34", false, false, 0},
        {"1,2,3,4", false, false, 0},
        {"1,23", false, false, 0},
        {"1,2345", false, false, 0},
        {"1234,567", false, false, 0},
        {"123,45,678", false, false, 0},
        {"1,234,56,789", false, false, 0},
        {"12,34,567,890", false, false, 0},
        {"1,00,000,000", false, false, 0},
        {"&H1F", false, false, 0},
        {"\xd9\xa3", false, false, 0}, // an Arabic-Indic digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Read as UTF-8 because the last row is a digit outside ASCII, which must be refused
        // though Unicode counts it as a digit.
        const Result<qint64> r = gMain::parseAmount(QString::fromUtf8(c.text), c.allowNegative);
        ASSERT_EQ(r.ok(), c.ok);
        if (r.ok())
            EXPECT_EQ(*r, c.paise);
        else
            EXPECT_FALSE(r.error().isEmpty());
    }
    // The reason for an amount that is too large must name the largest one allowed, so the user
    // knows what would be accepted.
    EXPECT_TRUE(gMain::parseAmount("1,000,000,000,000").error().contains("9,99,99,99,999.99"));
}

// A year of the largest amounts sums inside 64-bit paise, and the widest text any
// 64-bit paise figure can take is the one fields are measured on.
TEST(ParseAmount, TheLargestYearTotalFitsAndIsNoWiderThanTheWidestText) {
    const qint64 top = std::numeric_limits<qint64>::max();
    // Ties the three limits together: a year with the full number of rows, each at the largest
    // amount, must stay within the year total. Changing one limit means changing the others.
    EXPECT_EQ(gMain::maxYearTotalPaise / gMain::yearRowsLimit, gMain::maxAmountPaise);
    // Even two full year totals must add up without overflow.
    EXPECT_TRUE(gMain::addPaise(gMain::maxYearTotalPaise, gMain::maxYearTotalPaise));
    const QString widest = gMain::widestAmountText();
    // Dividing and multiplying by 100 drops the odd paise from the largest 64-bit figure. Amounts
    // are then formatted as negatives, since the minus sign makes the text one character wider.
    for (const qint64 p : {gMain::maxAmountPaise, gMain::maxYearTotalPaise, top / 100 * 100}) {
        SCOPED_TRACE(p);
        // Whole rupees: the double keeps every digit there is to count.
        const QString t = gMain::formatAmount(-gMain::fromPaise(p));
        EXPECT_LE(t.size(), widest.size()) << t.toStdString();
    }
    // The widest text must be reached exactly, so fields measured on it are neither too narrow nor
    // needlessly wide.
    EXPECT_EQ(gMain::formatAmount(-gMain::fromPaise(top / 100 * 100)).size(), widest.size());
    EXPECT_EQ(gMain::widestEntryText(), "-9,99,99,99,999.99");
    EXPECT_EQ(gMain::widestAmountText(true), "Rs. " + widest);
}

TEST(ParseAmount, CheckedPaiseNeverWrap) {
    const qint64 top = std::numeric_limits<qint64>::max();
    // The sum lands exactly on the largest value and must still be given; one step further there
    // is no result, which tests as false.
    EXPECT_EQ(gMain::addPaise(top - 1, 1), top);
    EXPECT_FALSE(gMain::addPaise(top, 100));
    EXPECT_FALSE(gMain::subPaise(std::numeric_limits<qint64>::min(), 1));
    // The negative of the largest value is one above the smallest, so it still fits.
    EXPECT_EQ(gMain::subPaise(0, top), -top);
    EXPECT_EQ(gMain::storedPaise(1234.565), 123457);
    // 9.3e16 rupees is 9.3e18 paise, just past the 64-bit limit of about 9.22e18. Infinity and NaN
    // have no paise figure at all, so they give no value either.
    for (double huge : {1e308, -1e308, 9.3e16, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(gMain::storedPaise(huge)) << huge;
}

} // namespace
