// Tests that only skip, for the CTest entries that check the test main's skip guard against an allow-list
// of their own (tests/data/skip_allowlist_probe.txt).
#include <gtest/gtest.h>

namespace {

TEST(Probe, offTheList) { GTEST_SKIP() << "planted"; }
TEST(Probe, listedForWindows) { GTEST_SKIP() << "planted"; }
TEST(Probe, listedOutsideTheKeyringSession) { GTEST_SKIP() << "planted"; }

class ByPattern : public ::testing::TestWithParam<int> {};
TEST_P(ByPattern, listed) { GTEST_SKIP() << "planted"; }
INSTANTIATE_TEST_SUITE_P(Instances, ByPattern, ::testing::Values(1, 2));

} // namespace
