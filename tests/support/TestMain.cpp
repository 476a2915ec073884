// The test program's entry point: GoogleTest's own, except that a run in which every case was skipped
// (no X server, no camera) ends with the status CTest takes for "skipped" (cmake/TestSuites.cmake), so
// a suite run as one process is reported as skipped only when none of its cases ran.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    const int kSkipped = 77;
    if (status == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return kSkipped;
    return status;
}
