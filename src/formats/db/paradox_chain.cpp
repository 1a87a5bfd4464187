#include "formats/db/paradox_chain.h"

namespace lestra::formats::db::paradox {

namespace {
inline std::size_t at(int i) { return static_cast<std::size_t>(i); }
}  // namespace

void BlockChain::clear() {
  root_ = 0;
  left_.assign(1, 0);
  right_.assign(1, 0);
  parent_.assign(1, 0);
  cnt_.assign(1, 0);
  prio_.assign(1, 0);
  sum_.assign(1, 0);
  size_.assign(1, 0);
  in_.assign(1, false);
}

void BlockChain::reserve(int n) {
  const std::size_t size = at(n) + 1;
  left_.reserve(size);
  right_.reserve(size);
  parent_.reserve(size);
  cnt_.reserve(size);
  prio_.reserve(size);
  sum_.reserve(size);
  size_.reserve(size);
  in_.reserve(size);
}

void BlockChain::grow(int b) {
  std::size_t n = at(b) + 1;
  if (left_.size() >= n) return;
  left_.resize(n, 0);
  right_.resize(n, 0);
  parent_.resize(n, 0);
  cnt_.resize(n, 0);
  prio_.resize(n, 0);
  sum_.resize(n, 0);
  size_.resize(n, 0);
  in_.resize(n, false);
}

void BlockChain::pull(int x) {
  sum_[at(x)] = sum_[at(left_[at(x)])] + sum_[at(right_[at(x)])] + static_cast<std::size_t>(cnt_[at(x)]);
  size_[at(x)] = size_[at(left_[at(x)])] + size_[at(right_[at(x)])] + 1;
}

void BlockChain::pullUp(int x) {
  for (; x; x = parent_[at(x)]) pull(x);
}

void BlockChain::split(int t, std::size_t k, int& l, int& r) {
  if (!t) {
    l = r = 0;
    return;
  }
  std::size_t leftSize = size_[at(left_[at(t)])];
  if (k <= leftSize) {
    int a = 0, b = 0;
    split(left_[at(t)], k, a, b);
    left_[at(t)] = b;
    if (b) parent_[at(b)] = t;
    l = a;
    r = t;
  } else {
    int a = 0, b = 0;
    split(right_[at(t)], k - leftSize - 1, a, b);
    right_[at(t)] = a;
    if (a) parent_[at(a)] = t;
    l = t;
    r = b;
  }
  pull(t);
}

int BlockChain::merge(int l, int r) {
  if (!l || !r) return l ? l : r;
  if (prio_[at(l)] > prio_[at(r)]) {
    int m = merge(right_[at(l)], r);
    right_[at(l)] = m;
    parent_[at(m)] = l;
    pull(l);
    return l;
  }
  int m = merge(l, left_[at(r)]);
  left_[at(r)] = m;
  parent_[at(m)] = r;
  pull(r);
  return r;
}

std::size_t BlockChain::blocksBefore(int b) const {
  std::size_t n = size_[at(left_[at(b)])];
  for (int x = b; parent_[at(x)]; x = parent_[at(x)]) {
    int p = parent_[at(x)];
    if (right_[at(p)] == x) n += size_[at(left_[at(p)])] + 1;
  }
  return n;
}

std::size_t BlockChain::rowsBefore(int b) const {
  std::size_t n = sum_[at(left_[at(b)])];
  for (int x = b; parent_[at(x)]; x = parent_[at(x)]) {
    int p = parent_[at(x)];
    if (right_[at(p)] == x) n += sum_[at(left_[at(p)])] + static_cast<std::size_t>(cnt_[at(p)]);
  }
  return n;
}

void BlockChain::insertAfter(int after, int b, int count) {
  if (left_.empty()) clear();
  grow(b);
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  left_[at(b)] = right_[at(b)] = parent_[at(b)] = 0;
  prio_[at(b)] = seed_;
  cnt_[at(b)] = count;
  in_[at(b)] = true;
  pull(b);
  std::size_t k = after ? blocksBefore(after) + 1 : 0;
  int l = 0, r = 0;
  split(root_, k, l, r);
  if (l) parent_[at(l)] = 0;
  if (r) parent_[at(r)] = 0;
  root_ = merge(merge(l, b), r);
  parent_[at(root_)] = 0;
}

void BlockChain::erase(int b) {
  std::size_t k = blocksBefore(b);
  int l = 0, r = 0, m = 0, rest = 0;
  split(root_, k, l, r);
  if (r) parent_[at(r)] = 0;
  split(r, 1, m, rest);
  if (l) parent_[at(l)] = 0;
  if (rest) parent_[at(rest)] = 0;
  root_ = merge(l, rest);
  if (root_) parent_[at(root_)] = 0;
  in_[at(b)] = false;
  left_[at(b)] = right_[at(b)] = parent_[at(b)] = 0;
  cnt_[at(b)] = 0;
}

void BlockChain::setCount(int b, int count) {
  cnt_[at(b)] = count;
  pullUp(b);
}

void BlockChain::renumber(int from, int to) {
  grow(to);
  left_[at(to)] = left_[at(from)];
  right_[at(to)] = right_[at(from)];
  parent_[at(to)] = parent_[at(from)];
  cnt_[at(to)] = cnt_[at(from)];
  prio_[at(to)] = prio_[at(from)];
  sum_[at(to)] = sum_[at(from)];
  size_[at(to)] = size_[at(from)];
  in_[at(to)] = true;
  in_[at(from)] = false;
  if (int p = parent_[at(to)]) {
    if (left_[at(p)] == from)
      left_[at(p)] = to;
    else
      right_[at(p)] = to;
  } else {
    root_ = to;
  }
  if (int c = left_[at(to)]) parent_[at(c)] = to;
  if (int c = right_[at(to)]) parent_[at(c)] = to;
  left_[at(from)] = right_[at(from)] = parent_[at(from)] = 0;
  cnt_[at(from)] = 0;
}

BlockChain::Place BlockChain::find(std::size_t row) const {
  int x = root_;
  std::size_t first = 0;
  while (x) {
    std::size_t leftRows = sum_[at(left_[at(x)])];
    std::size_t own = static_cast<std::size_t>(cnt_[at(x)]);
    if (row < leftRows) {
      x = left_[at(x)];
    } else if (row < leftRows + own) {
      return {x, first + leftRows};
    } else {
      row -= leftRows + own;
      first += leftRows + own;
      x = right_[at(x)];
    }
  }
  return {};
}

}  // namespace lestra::formats::db::paradox
