#pragma once
// The in-process client and server as a test fixture; the log is captured for the test to read.

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "tests/e2e/app/InProcessClient.h"

namespace kolvar::app::testing {

class InProcessServerFixture : public ::testing::Test, public InProcessClient {
protected:
    void SetUp() override { ASSERT_EQ(Start(KOLVAR_TEST_RESOURCES), ""); }
    void TearDown() override { Stop(); }

    base::LogCapture logs;
};

}  // namespace kolvar::app::testing
