/*
 * Feeds tables of expression texts to the calculator and compares what comes back: solve must give
 * the exact text to show, and evaluate must fail with a message that is not empty.
 */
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
        // A failed case ends the test here, because the value is read next.
        ASSERT_TRUE(r.ok()) << c.expr << ": " << r.error().toStdString();
        EXPECT_EQ(r.value().toStdString(), c.shown) << c.expr;
    }
}

TEST(ToolsCalculator, BadExpressionsAreErrorsNeverInfOrNan) {
    // 1e400 exceeds the range of a double and 0/0 has no numeric result, so both must come back as
    // errors.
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
