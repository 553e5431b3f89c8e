#pragma once
// The board's scene as a test fixture.

#include <gtest/gtest.h>

#include "tests/cardgame/BoardScene.h"

namespace kolvar::cardgame::testing {

class BoardFixture : public ::testing::Test, public BoardScene {
protected:
    void SetUp() override { BoardScene::SetUp(); }
    void TearDown() override { BoardScene::TearDown(); }
};

}  // namespace kolvar::cardgame::testing
