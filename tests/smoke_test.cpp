/*
 * Always passes; it checks only that the test binary builds and links.
 */
#include <gtest/gtest.h>
TEST(Smoke, Builds) { SUCCEED(); }
