/*
 * Checks that a Result holds either its value or its error text, and that Status tells success
 * from failure.
 */
#include "core/Result.h"
#include <gtest/gtest.h>

TEST(Result, CarriesValueOrError) {
    Result<int> good(7);
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(*good, 7);
    auto bad = Result<int>::fail("boom");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "boom");
    EXPECT_FALSE(Status::fail("x").ok());
    EXPECT_TRUE(Status::success().ok());
}
