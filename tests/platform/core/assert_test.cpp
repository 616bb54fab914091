/*
 * Checks that a failing EW_ASSERT reaches the installed handler with its message and condition
 * text, and that releasing an object handle twice trips an assert. The fixture swaps in a handler
 * that throws, so a failed assert surfaces as an exception the tests can catch, and puts the
 * previous handler back afterwards.
 */
#include "platform/core/assert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/object.h"

namespace ew {
namespace {

struct AssertionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a failed assert into an exception for the test's lifetime.
class ThrowingAsserts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!EIGHTWAY_ASSERTS) GTEST_SKIP() << "asserts are compiled out of this build";
        previous_ = SetAssertHandler([](const char* condition, const char* message, const char*, int) {
            throw AssertionError(std::string(message) + " (" + condition + ")");
        });
    }
    void TearDown() override {
        // TearDown runs even when SetUp skipped the test, and then no handler was swapped in, so
        // the restore needs the same condition.
        if (EIGHTWAY_ASSERTS) SetAssertHandler(previous_);
    }
    AssertHandler previous_ = nullptr;
};

TEST_F(ThrowingAsserts, AFalseConditionReachesTheHandlerWithItsTextAndATrueOneDoesNot) {
    EXPECT_NO_THROW(EW_ASSERT(1 + 1 == 2, "arithmetic"));
    try {
        EW_ASSERT(1 + 1 == 3, "arithmetic");
        FAIL() << "no assertion";
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "arithmetic (1 + 1 == 3)");
    }
}

TEST_F(ThrowingAsserts, ReleasingAnObjectHandleTwiceIsCaught) {
    int stand_in = 0;  // the table only stores the pointer
    auto h = ObjectTable::Allocate(reinterpret_cast<Object*>(&stand_in));
    ObjectTable::Release(h);
    EXPECT_THROW(ObjectTable::Release(h), AssertionError);
}

}  // namespace
}  // namespace ew
