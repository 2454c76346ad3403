// The rows of the connection table, which grow in place.
#include "facts/rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "facts/connection.h"

namespace facts {
namespace {

// A row that tells its number in every byte of its key but the first,
// which counts on, so that a row moved or lost by a growth shows.
Row6 numbered(size_t number) {
  Row6 row{};
  for (size_t byte = 0; byte < Row6::keysize; ++byte) {
    row.key[byte] = static_cast<unsigned char>(number + byte);
  }
  row.state = static_cast<unsigned char>(number % 12 + 1);
  row.scope = static_cast<int>(number * 7);
  return row;
}

bool same(const Row6& a, const Row6& b) {
  return std::string(a.key, a.key + Row6::keysize) == std::string(b.key, b.key + Row6::keysize) &&
         a.state == b.state && a.scope == b.scope;
}

// Every row stands where it was put through each growth, past the first
// room and many doublings, and at each size between.
TEST(Rows, EachRowKeptThroughEveryGrowth) {
  Rows<Row6> rows;
  EXPECT_TRUE(rows.empty());
  for (size_t count = 0; count < 5000; ++count) {
    rows.push_back(numbered(count));
    ASSERT_EQ(rows.size(), count + 1);
    ASSERT_TRUE(same(rows.back(), numbered(count))) << count;
  }
  size_t index = 0;
  for (const Row6& row : rows) ASSERT_TRUE(same(row, numbered(index++))) << index;
  EXPECT_EQ(index, 5000u);
}

// A new row is zeroed, though the room it takes held a row before; a
// shrink keeps the first rows, and never grows.
TEST(Rows, ANewRowIsZeroedWhereAnOldOneWas) {
  Rows<Row6> rows;
  for (size_t count = 0; count < 3; ++count) rows.push_back(numbered(count + 1));
  rows.shrink(5);
  EXPECT_EQ(rows.size(), 3u);
  rows.shrink(1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(same(rows[0], numbered(1)));
  EXPECT_TRUE(same(rows.emplace_back(), Row6{}));
  rows.clear();
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(same(rows.emplace_back(), Row6{}));
}

// A copy is rows of its own; a move and a swap hand the rows over whole.
TEST(Rows, CopiesMovesAndSwaps) {
  Rows<Row6> rows;
  for (size_t count = 0; count < 100; ++count) rows.push_back(numbered(count));
  Rows<Row6> copy = rows;
  copy[0] = numbered(999);
  EXPECT_TRUE(same(rows[0], numbered(0)));
  ASSERT_EQ(copy.size(), 100u);
  EXPECT_TRUE(same(copy[99], numbered(99)));

  Rows<Row6> moved = std::move(copy);
  ASSERT_EQ(moved.size(), 100u);
  EXPECT_TRUE(same(moved[0], numbered(999)));

  Rows<Row6> other;
  other.push_back(numbered(5));
  other.swap(moved);
  EXPECT_EQ(other.size(), 100u);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(same(moved[0], numbered(5)));
  // Each grows on within the room it was handed.
  for (size_t count = 1; count < 300; ++count) moved.push_back(numbered(count + 5));
  for (size_t count = 100; count < 300; ++count) other.push_back(numbered(count));
  for (size_t count = 0; count < 300; ++count) {
    ASSERT_TRUE(same(moved[count], numbered(count + 5))) << count;
    ASSERT_TRUE(same(other[count], numbered(count == 0 ? 999 : count))) << count;
  }
  other.shrink(100);
  moved = other;
  EXPECT_EQ(moved.size(), 100u);
  EXPECT_TRUE(same(moved[99], numbered(99)));

  const Rows<Row6> none;
  const Rows<Row6> alsonone = none;
  EXPECT_TRUE(alsonone.empty());
  EXPECT_EQ(alsonone.begin(), alsonone.end());
}

// Room that the C library cannot give, or whose size in bytes no size_t
// holds, is memory run out, not a block too small for its rows.
TEST(Rows, RoomBeyondMemoryRunsOutOfIt) {
  const auto room = [](size_t count) {
    const Rows<Row6> rows(count);
    // The rows seen as used: a compiler may take away an allocation that
    // nothing uses, and take it to have succeeded.
    asm volatile("" : : "r"(rows.begin()) : "memory");
  };
  // Room whose bytes a size_t holds, but no memory.
  EXPECT_THROW(room(PTRDIFF_MAX / sizeof(Row6)), std::bad_alloc);
  // Room whose bytes, counted in a size_t, would come to a few.
  EXPECT_THROW(room(SIZE_MAX / sizeof(Row6) + 1), std::bad_alloc);
}

}  // namespace
}  // namespace facts
