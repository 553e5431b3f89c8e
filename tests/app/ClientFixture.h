#pragma once
// The headless client as a test fixture.

#include <gtest/gtest.h>

#include "tests/app/HeadlessClient.h"

namespace kolvar::app::testing {

class ClientFixture : public ::testing::Test, public HeadlessClient {
protected:
    void SetUp() override { ASSERT_TRUE(StartClient(KOLVAR_TEST_RESOURCES)); }
    void TearDown() override { StopClient(); }
};

}  // namespace kolvar::app::testing
