#include "platform/runtime/typed_input.h"

#include <gtest/gtest.h>

#include <string>

namespace ux {
namespace {

// Keys and an input method's text in one line: each delivery notes its
// letter; a key that is held back once more keeps its place at the front.
TEST(TypedInputTest, DeliversInOrderAndAHeldBackItemStaysFirst) {
  std::string arrived;
  int holdsOfB = 1;
  ASSERT_FALSE(TypedInputWaiting());
  WaitInLine([&] { return arrived += 'a', true; });
  WaitInLine([&] {
    if (holdsOfB-- > 0) return false;
    arrived += 'b';
    return true;
  });
  WaitInLine([&] { return arrived += 'c', true; });
  EXPECT_TRUE(TypedInputWaiting());

  EXPECT_TRUE(DeliverTypedInput());  // b is held back: b and c still wait
  EXPECT_EQ(arrived, "a");
  EXPECT_TRUE(TypedInputWaiting());
  WaitInLine([&] { return arrived += 'd', true; });  // typed meanwhile: behind them

  EXPECT_FALSE(DeliverTypedInput());
  EXPECT_EQ(arrived, "abcd");
  EXPECT_FALSE(TypedInputWaiting());
}

// What a delivery sets off (the text an input method makes of the key being
// delivered) goes through at once, not behind the rest of the line; what
// it puts in line goes to the end, and is delivered in the same pass.
TEST(TypedInputTest, WhatADeliverySetsOffBelongsToIt) {
  std::string arrived;
  WaitInLine([&] {
    arrived += 'k';
    EXPECT_FALSE(TypedInputWaiting()) << "the key's own text would wait behind later keys";
    WaitInLine([&] { return arrived += 'z', true; });
    return true;
  });
  WaitInLine([&] { return arrived += 'l', true; });
  EXPECT_FALSE(DeliverTypedInput());
  EXPECT_EQ(arrived, "klz");
}

}  // namespace
}  // namespace ux
