#include "core/Calculator.h"

#include <gtest/gtest.h>

TEST(ToolsCalculator, ExpressionsGiveTheirValue) {
    struct Case {
        const char* expr;
        const char* shown;
    };
    const Case cases[] = {
        {"12 + 3 * 2", "18"},
        {"1 2+3", "15"}, // blanks inside numbers go too
        {"(1+2)*3", "9"},
        {"10/4", "2.5"},
        {"0.1+0.2", "0.3"},
        {"-5+2", "-3"},
        {"200*10%", "20"},
        {"50%", "0.5"},
        {"1234567.89*100", "123456789"},
        {"7-7", "0"},
        {"-0*1", "0"},
        {"2^10", "1024"},
    };
    for (const Case& c : cases) {
        const auto r = calculator::solve(QString::fromUtf8(c.expr));
        ASSERT_TRUE(r.ok()) << c.expr << ": " << r.error().toStdString();
        EXPECT_EQ(r.value().toStdString(), c.shown) << c.expr;
    }
}

TEST(ToolsCalculator, BadExpressionsAreErrorsNeverInfOrNan) {
    const char* cases[] = {"5+",    "",     "   ", "1,234", "1,2", "5/0",     "0/0",
                           "1e400", "(1+2", "abc", "2**3",  "1;2", "sqrt(-1)"};
    for (const char* c : cases) {
        const auto r = calculator::evaluate(QString::fromUtf8(c));
        EXPECT_FALSE(r.ok()) << c;
        if (!r.ok()) {
            EXPECT_FALSE(r.error().isEmpty()) << c;
        }
    }
}

// A desk calculator's percent: after + or - it is that percent of the value to its left
// at the same bracket level; after * or /, or alone, it is the fraction.
TEST(ToolsCalculator, PercentWorksAsOnADeskCalculator) {
    struct Case {
        const char* expr;
        const char* shown;
    };
    const Case cases[] = {
        {"12+30%", "15.6"},       {"100-10%", "90"},    {"200*5%", "10"},
        {"50/50%", "100"},        {"30%", "0.3"},       {"2*10+50%", "30"}, // (2*10) + 50% of it
        {"2+3*10+50%", "48"},                                               // (2+30) + 50% of it
        {"100+10%-50%", "55"},  // 110, then less half of it
        {"2+10*50%", "7"},      // 50% inside a product is the fraction
        {"100+10%*2", "100.2"}, // so is a percent that is not the whole term
        {"(12+30)%", "0.42"},   // a bracket alone, as 30% alone
        {"100+(10)%", "110"},   // a bracketed percent after + is still of the left
        {"5*(100-10%)", "450"}, // each bracket is a level of its own
        {"(100+10%)+10%", "121"}, {"12+-30%", "8.4"}, // a signed percent
        {"1e2+10%", "110"},                           // the exponent's digits are one number
        {"1e+2-10%", "90"},       {"-100+10%", "-110"},
    };
    for (const Case& c : cases) {
        const auto r = calculator::solve(QString::fromUtf8(c.expr));
        ASSERT_TRUE(r.ok()) << c.expr << ": " << r.error().toStdString();
        EXPECT_EQ(r.value().toStdString(), c.shown) << c.expr;
    }
    for (const char* bad : {"12+%", "%", "12+30%)", "(12+30%", "5+10%%%("})
        EXPECT_FALSE(calculator::evaluate(QString::fromUtf8(bad)).ok()) << bad;
}

// The panel's box takes tens of thousands of characters: whatever is typed or pasted is a
// value or the evaluator's reason, never a crash.
TEST(ToolsCalculator, DeepOrLongInputIsAnErrorNotACrash) {
    const auto nested = [](int depth, const QString& inner) {
        return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
    };
    const auto repeated = [](const QString& first, const QString& part, int times) {
        QString s = first;
        for (int i = 0; i < times; ++i)
            s += part;
        return s;
    };
    struct Case {
        const char* what;
        QString expr;
        const char* shown; // nullptr: refused
    };
    const Case cases[] = {
        {"15,000 brackets deep (30,001 characters)", nested(15000, QStringLiteral("1")), nullptr},
        {"15,000 deep with a percent inside", nested(15000, QStringLiteral("100+10%")), nullptr},
        {"unbalanced, 20,000 deep", QString(20000, QLatin1Char('(')) + QStringLiteral("1"), nullptr},
        {"101 deep", nested(101, QStringLiteral("1")), nullptr},
        {"100 deep", nested(100, QStringLiteral("1")), "1"},
        {"100 deep with a percent", nested(100, QStringLiteral("100+10%")), "110"},
        {"10,000 percent terms", repeated(QStringLiteral("100"), QStringLiteral("+1%"), 10000), nullptr},
        {"30,000 characters of sums", repeated(QStringLiteral("1"), QStringLiteral("+1"), 15000), nullptr},
        {"1,000 terms", repeated(QStringLiteral("1"), QStringLiteral("+1"), 999), "1000"},
    };
    for (const Case& c : cases) {
        const auto r = calculator::solve(c.expr);
        if (c.shown) {
            ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().toStdString();
            EXPECT_EQ(r.value().toStdString(), c.shown) << c.what;
        } else {
            ASSERT_FALSE(r.ok()) << c.what;
            EXPECT_FALSE(r.error().isEmpty()) << c.what;
        }
    }
}
