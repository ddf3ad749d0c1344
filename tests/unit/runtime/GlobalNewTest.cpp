// The i686 exe's own global operator new and delete (platform/win32/GlobalNew.cpp), linked
// into this test program in place of the C++ runtime's: what the standard asks of each form
// when the memory runs out.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <new>

namespace {

// More than any heap gives: malloc fails at once.
std::size_t TooMuch()
{
    volatile std::size_t size = std::numeric_limits<std::size_t>::max() / 2;
    return size;
}

// The throwing forms, with what they give back freed.
void New(std::size_t size)
{
    ::operator delete(::operator new(size));
}
void NewArray(std::size_t size)
{
    ::operator delete[](::operator new[](size));
}

struct HandlerGaveUp {};

int handlerCalls = 0;
int handlerCallsBeforeGivingUp = 0;

// Called by operator new at each failed try; after a number of them it takes itself away
// (operator new then throws std::bad_alloc), or throws its own exception.
void CountingHandler()
{
    if (++handlerCalls == handlerCallsBeforeGivingUp)
        std::set_new_handler(nullptr);
}
void ThrowingHandler()
{
    ++handlerCalls;
    throw HandlerGaveUp{};
}

class GlobalNewTest : public testing::Test {
protected:
    void SetUp() override
    {
        handlerCalls = 0;
        previous_ = std::set_new_handler(nullptr);
    }
    void TearDown() override { std::set_new_handler(previous_); }

private:
    std::new_handler previous_ = nullptr;
};

TEST_F(GlobalNewTest, FailingRequestsThrowBadAllocOrGiveNullWithoutAHandler)
{
    EXPECT_THROW(New(TooMuch()), std::bad_alloc);
    EXPECT_THROW(NewArray(TooMuch()), std::bad_alloc);
    EXPECT_EQ(::operator new(TooMuch(), std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](TooMuch(), std::nothrow), nullptr);
}

TEST_F(GlobalNewTest, TheNewHandlerIsCalledAtEachFailureUntilItIsTakenAway)
{
    handlerCallsBeforeGivingUp = 3;
    std::set_new_handler(CountingHandler);
    EXPECT_THROW(New(TooMuch()), std::bad_alloc);
    EXPECT_EQ(handlerCalls, 3);

    handlerCalls = 0;
    std::set_new_handler(CountingHandler);
    EXPECT_EQ(::operator new[](TooMuch(), std::nothrow), nullptr);
    EXPECT_EQ(handlerCalls, 3);
}

TEST_F(GlobalNewTest, WhatTheHandlerThrowsLeavesTheThrowingFormsAndGivesNullFromTheOthers)
{
    std::set_new_handler(ThrowingHandler);
    EXPECT_THROW(New(TooMuch()), HandlerGaveUp);
    EXPECT_THROW(NewArray(TooMuch()), HandlerGaveUp);
    EXPECT_EQ(::operator new(TooMuch(), std::nothrow), nullptr);
    EXPECT_EQ(handlerCalls, 3);
}

TEST_F(GlobalNewTest, EveryRequestOfNothingIsABlockOfItsOwn)
{
    void* first = ::operator new(0);
    void* second = ::operator new(0);
    void* array = ::operator new[](0, std::nothrow);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_NE(first, second);
    ::operator delete(first);
    ::operator delete(second, std::size_t{0});
    ::operator delete[](array, std::nothrow);
}

} // namespace
