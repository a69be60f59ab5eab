// Tests that skip or are disabled, for the CTest entries that check the test main's skip guard against
// allow-lists of their own (tests/data/skip_allowlist_probe*.txt).
#include <gtest/gtest.h>

namespace {

TEST(Probe, offTheList) { GTEST_SKIP() << "planted"; }
TEST(Probe, listedForWindows) { GTEST_SKIP() << "planted"; }
TEST(Probe, listedOutsideTheKeyringSession) { GTEST_SKIP() << "planted"; }
TEST(Probe, passes) {}
// A child-process helper runs only when a parent asks for it by name; the other has no reason to be off.
TEST(Probe, DISABLED_listedHelper) {}
TEST(Probe, DISABLED_offTheList) {}

class ByPattern : public ::testing::TestWithParam<int> {};
TEST_P(ByPattern, listed) { GTEST_SKIP() << "planted"; }
INSTANTIATE_TEST_SUITE_P(Instances, ByPattern, ::testing::Values(1, 2));

} // namespace
