// The main of every test program: each test starts from the application's state at start, as
// it does when the test runs alone in its own process.
#include "Platform/Services/Application.h"

#include <gtest/gtest.h>

namespace {

class FreshApplicationState : public testing::EmptyTestEventListener {
    // Before the fixture is built, so that its SetUp sees the state of a fresh process.
    void OnTestStart(const testing::TestInfo&) override { Application::ResetState(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshApplicationState);
    return RUN_ALL_TESTS();
}
