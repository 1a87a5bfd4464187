#pragma once
// The data blocks of a Paradox table in chain order with their record counts,
// as a balanced tree (a treap keyed by position) so that the row at a position,
// the rows before a block, and inserting or removing a block anywhere in the
// chain each take logarithmic time. Block numbers are 1 to 65535; 0 is none.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lestra::formats::db::paradox {

class BlockChain {
 public:
  void clear();
  // Room for blocks 1 to n without reallocation.
  void reserve(int n);
  bool empty() const { return root_ == 0; }
  std::size_t rowCount() const { return root_ ? sum_[root_] : 0; }
  std::size_t blockCount() const { return root_ ? size_[root_] : 0; }

  // Puts block b (not in the chain) after block `after`, or first when after is 0.
  void insertAfter(int after, int b, int count);
  void erase(int b);
  void setCount(int b, int count);
  int count(int b) const { return cnt_[static_cast<std::size_t>(b)]; }
  bool contains(int b) const {
    return static_cast<std::size_t>(b) < in_.size() && in_[static_cast<std::size_t>(b)];
  }
  // Block `from` takes the number `to` (not in the chain) at the same place.
  void renumber(int from, int to);

  // Rows in the blocks before b.
  std::size_t rowsBefore(int b) const;
  // The block holding row `row` (< rowCount()) and the rows before that block.
  struct Place {
    int block = 0;
    std::size_t first = 0;
  };
  Place find(std::size_t row) const;
  // The last block (in chain order) for which `before(b)` holds, 0 when none;
  // `before` must hold for a leading run of the chain and not after it.
  template <typename Pred>
  int lastWhere(Pred before) const {
    int x = root_, found = 0;
    while (x) {
      if (before(x)) {
        found = x;
        x = right_[static_cast<std::size_t>(x)];
      } else {
        x = left_[static_cast<std::size_t>(x)];
      }
    }
    return found;
  }

 private:
  void grow(int b);
  void pull(int x);
  void pullUp(int x);
  std::size_t blocksBefore(int b) const;
  // Splits tree t into its first k blocks and the rest.
  void split(int t, std::size_t k, int& l, int& r);
  int merge(int l, int r);

  int root_ = 0;
  // Block numbers and counts fit 16 bits, row counts 32: a table of many
  // blocks keeps 19 bytes a block here.
  std::vector<std::uint16_t> left_, right_, parent_, cnt_, size_;
  std::vector<std::uint32_t> prio_, sum_;
  std::vector<bool> in_;
  std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace lestra::formats::db::paradox
