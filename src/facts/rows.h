// The rows of a table of thousands, which grow in place: a row is plain
// bytes, and a block grown by realloc keeps its rows where they are, or is
// moved by the C library pages and all (mremap, for a large one), where a
// vector's growth copies every row into new memory that the kernel hands
// over a page at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace facts {

template <typename Row>
class Rows {
  static_assert(std::is_trivially_copyable_v<Row>, "a row is plain bytes");

 public:
  Rows() = default;
  // Room for count rows, each of them to be written before it is read.
  explicit Rows(size_t count) {
    reserve(count);
    size_ = count;
  }
  Rows(const Rows& other) : Rows(other.size_) {
    if (size_ > 0) std::memcpy(rows_.get(), other.rows_.get(), size_ * sizeof(Row));
  }
  Rows(Rows&& other) noexcept { swap(other); }
  Rows& operator=(Rows other) noexcept {
    swap(other);
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Row* begin() { return rows_.get(); }
  Row* end() { return rows_.get() + size_; }
  const Row* begin() const { return rows_.get(); }
  const Row* end() const { return rows_.get() + size_; }
  Row& operator[](size_t index) { return rows_.get()[index]; }
  const Row& operator[](size_t index) const { return rows_.get()[index]; }
  Row& back() { return rows_.get()[size_ - 1]; }

  // A new last row, zeroed.
  Row& emplace_back() {
    if (size_ == room_) reserve(room_ == 0 ? 64 : 2 * room_);
    Row* const row = rows_.get() + size_++;
    std::memset(static_cast<void*>(row), 0, sizeof(Row));
    return *row;
  }
  void push_back(const Row& row) { emplace_back() = row; }
  void clear() { size_ = 0; }
  // The first count rows alone, where there are as many.
  void shrink(size_t count) { size_ = count < size_ ? count : size_; }
  void swap(Rows& other) noexcept {
    std::swap(rows_, other.rows_);
    std::swap(size_, other.size_);
    std::swap(room_, other.room_);
  }

 private:
  struct Free {
    void operator()(Row* rows) const { std::free(rows); }
  };

  void reserve(size_t room) {
    if (room <= room_) return;
    // No object is bigger than a pointer's difference can tell.
    if (room > PTRDIFF_MAX / sizeof(Row)) throw std::bad_alloc();
    void* const grown = std::realloc(rows_.get(), room * sizeof(Row));
    if (grown == nullptr) throw std::bad_alloc();
    (void)rows_.release();
    rows_.reset(static_cast<Row*>(grown));
    room_ = room;
  }

  std::unique_ptr<Row, Free> rows_;
  size_t size_ = 0, room_ = 0;
};

}  // namespace facts
