// Where the allow-list of skips lies in the source tree. A file of its own: the path is a definition of
// this file only, and the test main's precompiled header, which every test executable shares, stays the same.
namespace pdv::test {
const char *skipAllowListPath();
const char *skipAllowListPath() { return PDV_SKIP_ALLOWLIST; }
} // namespace pdv::test
