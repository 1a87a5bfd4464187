/*
 * Keeps a table's block chain as runs in a treap whose nodes live in nodes_ and point to each
 * other by index; index 0 stands for no run, and its zero totals let pull and the descents read
 * missing children without checks. The tree is ordered by chain position through subtree block
 * counts, while starts_ orders the same runs by block number so runOf finds a block's run by
 * binary search. Each public edit isolates the block it touches into a run of its own, changes it,
 * then calls tidy to join it with neighbours that fit. IdList keeps a run's ids once they stop
 * being consecutive.
 */
#include "formats/db/paradox_chain.h"

#include <algorithm>

namespace lestra::formats::db::paradox {

// More than 0x10000 ids cannot all be 16-bit offsets from first, so such a list starts wide.
IdList::IdList(std::uint64_t first, std::size_t n) : base_(first) {
  if (n > 0x10000) {
    widen();
    ids_.resize(n);
    for (std::size_t i = 0; i < n; ++i) ids_[i] = first + i;
    return;
  }
  offsets_.resize(n);
  for (std::size_t i = 0; i < n; ++i) offsets_[i] = static_cast<std::uint16_t>(i);
}

void IdList::widen() {
  if (wide_) return;
  ids_.resize(offsets_.size());
  for (std::size_t i = 0; i < offsets_.size(); ++i) ids_[i] = base_ + offsets_[i];
  offsets_.clear();
  offsets_.shrink_to_fit();
  wide_ = true;
}

std::uint64_t IdList::lowest() const {
  std::uint64_t lo = UINT64_MAX;
  for (std::size_t k = 0; k < size(); ++k) lo = std::min(lo, at(k));
  return lo;
}

std::uint64_t IdList::highest() const {
  std::uint64_t hi = 0;
  for (std::size_t k = 0; k < size(); ++k) hi = std::max(hi, at(k));
  return hi;
}

void IdList::insert(std::size_t k, std::uint64_t id) {
  const auto at = static_cast<std::ptrdiff_t>(k);
  // An empty narrow list takes the new id as its base, so that id gets offset 0.
  if (!wide_ && offsets_.empty()) base_ = id;
  // An id below the base rebases when everything still fits 16 bits: base 100 with offsets {0, 5}
  // and id 98 gives shift 2, offsets {2, 7} and base 98, and the new id then gets offset 0.
  if (!wide_ && id < base_) {
    const std::uint64_t shift = base_ - id;
    if (highest() - id <= 0xFFFF) {
      for (auto& o : offsets_) o = static_cast<std::uint16_t>(o + shift);
      base_ = id;
    } else {
      widen();
    }
  }
  if (!wide_ && id - base_ > 0xFFFF) widen();
  if (wide_)
    ids_.insert(ids_.begin() + at, id);
  else
    offsets_.insert(offsets_.begin() + at, static_cast<std::uint16_t>(id - base_));
}

void IdList::erase(std::size_t k) {
  const auto at = static_cast<std::ptrdiff_t>(k);
  if (wide_)
    ids_.erase(ids_.begin() + at);
  else
    offsets_.erase(offsets_.begin() + at);
}

long IdList::find(std::uint64_t id, std::size_t from, std::size_t to) const {
  if (wide_) {
    for (std::size_t k = from; k < to; ++k)
      if (ids_[k] == id) return static_cast<long>(k);
    return -1;
  }
  if (id < base_ || id - base_ > 0xFFFF) return -1;
  const auto o = static_cast<std::uint16_t>(id - base_);
  for (std::size_t k = from; k < to; ++k)
    if (offsets_[k] == o) return static_cast<long>(k);
  return -1;
}

IdList IdList::splitOff(std::size_t k) {
  IdList rest(0, 0);
  rest.wide_ = wide_;
  rest.base_ = base_;
  const auto at = static_cast<std::ptrdiff_t>(k);
  if (wide_) {
    rest.ids_.assign(ids_.begin() + at, ids_.end());
    ids_.resize(k);
  } else {
    rest.offsets_.assign(offsets_.begin() + at, offsets_.end());
    offsets_.resize(k);
  }
  return rest;
}

void IdList::append(const IdList& other) {
  if (other.size() == 0) return;
  if (size() == 0 && !wide_) base_ = other.at(0);
  // Whether the joined ids lie within 0xFFFF of each other decides the mode: base 10 with ids up
  // to 60 joined with ids 40 … 90 stays narrow, while ids up to 70 000 would widen.
  const std::uint64_t lo = std::min(size() ? lowest() : UINT64_MAX, other.lowest());
  const std::uint64_t hi = std::max(size() ? highest() : 0, other.highest());
  if (!wide_ && hi - lo <= 0xFFFF) {
    if (lo < base_) {
      const std::uint64_t shift = base_ - lo;
      for (auto& o : offsets_) o = static_cast<std::uint16_t>(o + shift);
      base_ = lo;
    }
    for (std::size_t k = 0; k < other.size(); ++k) offsets_.push_back(static_cast<std::uint16_t>(other.at(k) - base_));
    return;
  }
  widen();
  for (std::size_t k = 0; k < other.size(); ++k) ids_.push_back(other.at(k));
}

bool IdList::consecutive() const {
  for (std::size_t k = 1; k < size(); ++k)
    if (at(k) != at(0) + k) return false;
  return true;
}

void BlockChain::clear() {
  root_ = 0;
  nodes_.clear();
  // Slot 0 is never handed out as a run, so its rows and blocks stay 0.
  nodes_.resize(1);
  free_.clear();
  starts_.clear();
}

int BlockChain::newRun(int first, int n, int count, std::uint64_t firstId) {
  // Reuses a freed slot when one exists, else grows nodes_; growing can move every Run, so a
  // reference taken before this call may dangle.
  if (nodes_.empty()) nodes_.resize(1);
  int x;
  if (!free_.empty()) {
    x = free_.back();
    free_.pop_back();
  } else {
    x = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
  }
  Run& r = node(x);
  r = Run{};
  r.first = static_cast<std::uint16_t>(first);
  r.n = static_cast<std::uint16_t>(n);
  r.count = static_cast<std::uint16_t>(count);
  r.firstId = firstId;
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  r.prio = seed_;
  // With no children yet, pull sets the totals to the run's own; the caller still has to link the
  // run into the tree.
  pull(x);
  addStart(first, x);
  return x;
}

void BlockChain::addStart(int first, int run) {
  auto it = std::lower_bound(starts_.begin(), starts_.end(), first,
                             [](const Start& s, int f) { return s.first < f; });
  starts_.insert(it, Start{first, run});
}

void BlockChain::removeStart(int first) {
  auto it = std::lower_bound(starts_.begin(), starts_.end(), first,
                             [](const Start& s, int f) { return s.first < f; });
  if (it != starts_.end() && it->first == first) starts_.erase(it);
}

void BlockChain::freeRun(int x) {
  removeStart(node(x).first);
  node(x) = Run{};
  free_.push_back(x);
}

int BlockChain::runOf(int b) const {
  // The last run starting at or before b is the only candidate: with a run at 10 of 3 blocks and
  // none at 13, b = 12 belongs to it and b = 13 answers 0.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), b, [](int f, const Start& s) { return f < s.first; });
  if (it == starts_.begin()) return 0;
  --it;
  const Run& r = node(it->run);
  return b < r.first + r.n ? it->run : 0;
}

void BlockChain::pull(int x) {
  Run& r = node(x);
  const Run& l = node(r.left);
  const Run& g = node(r.right);
  r.rows = l.rows + g.rows + static_cast<std::uint32_t>(r.n) * r.count;
  r.blocks = l.blocks + g.blocks + r.n;
}

void BlockChain::pullUp(int x) {
  // Must follow every change to a run's n or count, since split, find and blocksBefore read the
  // subtree totals.
  for (; x; x = node(x).parent) pull(x);
}

// Splits tree t into the runs of its first k blocks and the rest; k falls
// between runs.
void BlockChain::split(int t, std::size_t k, int& l, int& r) {
  if (!t) {
    l = r = 0;
    return;
  }
  // t and its right subtree go to the right part when k is at most its left subtree's blocks;
  // otherwise t and its left subtree go to the left part.
  std::size_t leftBlocks = node(node(t).left).blocks;
  int a = 0, b = 0;
  if (k <= leftBlocks) {
    split(node(t).left, k, a, b);
    node(t).left = b;
    if (b) node(b).parent = t;
    l = a;
    r = t;
  } else {
    split(node(t).right, k - leftBlocks - static_cast<std::size_t>(node(t).n), a, b);
    node(t).right = a;
    if (a) node(a).parent = t;
    l = t;
    r = b;
  }
  pull(t);
}

int BlockChain::merge(int l, int r) {
  // Every run of l must come before every run of r; the higher priority becomes the root, which
  // keeps the heap order.
  if (!l || !r) return l ? l : r;
  if (node(l).prio > node(r).prio) {
    int m = merge(node(l).right, r);
    node(l).right = m;
    node(m).parent = l;
    pull(l);
    return l;
  }
  int m = merge(l, node(r).left);
  node(r).left = m;
  node(m).parent = r;
  pull(r);
  return r;
}

std::size_t BlockChain::blocksBefore(int x) const {
  // Starts with the left subtree, then climbs: each ancestor reached from its right child adds its
  // left subtree and its own n blocks.
  std::size_t n = node(node(x).left).blocks;
  for (int c = x; node(c).parent; c = node(c).parent) {
    int p = node(c).parent;
    if (node(p).right == c) n += node(node(p).left).blocks + static_cast<std::size_t>(node(p).n);
  }
  return n;
}

std::size_t BlockChain::rowsBeforeRun(int x) const {
  std::size_t n = node(node(x).left).rows;
  for (int c = x; node(c).parent; c = node(c).parent) {
    int p = node(c).parent;
    if (node(p).right == c)
      n += node(node(p).left).rows + static_cast<std::size_t>(node(p).n) * static_cast<std::size_t>(node(p).count);
  }
  return n;
}

// Puts run y (not in the tree) after run `after`, or first when after is 0.
void BlockChain::link(int after, int y) {
  // k is the number of blocks through the end of run after, where y goes; y must have no children
  // or parent, as newRun and unlink leave it.
  std::size_t k = after ? blocksBefore(after) + static_cast<std::size_t>(node(after).n) : 0;
  int l = 0, r = 0;
  split(root_, k, l, r);
  if (l) node(l).parent = 0;
  if (r) node(r).parent = 0;
  root_ = merge(merge(l, y), r);
  node(root_).parent = 0;
}

// Takes run x out of the tree (it stays allocated).
void BlockChain::unlink(int x) {
  std::size_t k = blocksBefore(x);
  int l = 0, r = 0, m = 0, rest = 0;
  split(root_, k, l, r);
  if (r) node(r).parent = 0;
  // The right part starts with x, and x alone holds its n blocks, so this split separates exactly
  // x.
  split(r, static_cast<std::size_t>(node(x).n), m, rest);
  if (l) node(l).parent = 0;
  if (rest) node(rest).parent = 0;
  root_ = merge(l, rest);
  if (root_) node(root_).parent = 0;
  node(x).left = node(x).right = node(x).parent = 0;
  pull(x);
}

int BlockChain::succ(int x) const {
  if (int r = node(x).right) {
    while (node(r).left) r = node(r).left;
    return r;
  }
  for (int c = x; node(c).parent; c = node(c).parent)
    if (node(node(c).parent).left == c) return node(c).parent;
  return 0;
}

int BlockChain::pred(int x) const {
  if (int l = node(x).left) {
    while (node(l).right) l = node(l).right;
    return l;
  }
  for (int c = x; node(c).parent; c = node(c).parent)
    if (node(node(c).parent).right == c) return node(c).parent;
  return 0;
}

int BlockChain::first() const {
  int x = root_;
  if (!x) return 0;
  while (node(x).left) x = node(x).left;
  return node(x).first;
}

int BlockChain::last() const {
  int x = root_;
  if (!x) return 0;
  while (node(x).right) x = node(x).right;
  return node(x).first + node(x).n - 1;
}

int BlockChain::next(int b) const {
  int x = runOf(b);
  if (!x) return 0;
  // Inside a run the next block is b + 1; only a run's last block looks up the next run, so a run
  // of 4, 5, 6 answers 6 for 5 and the next run's first block for 6.
  if (b < node(x).first + node(x).n - 1) return b + 1;
  int s = succ(x);
  return s ? node(s).first : 0;
}

int BlockChain::prev(int b) const {
  int x = runOf(b);
  if (!x) return 0;
  if (b > node(x).first) return b - 1;
  int p = pred(x);
  return p ? node(p).first + node(p).n - 1 : 0;
}

std::uint64_t BlockChain::idAt(int b, int slot) const {
  const Run& r = node(runOf(b));
  // A listed run indexes its ids by block offset times count plus slot; otherwise the id is
  // computed: firstId 100, first block 4, count 10, b = 6 and slot 3 give 123.
  if (r.ids)
    return r.ids->at(static_cast<std::size_t>(b - r.first) * static_cast<std::size_t>(r.count) +
                     static_cast<std::size_t>(slot));
  return r.firstId + static_cast<std::uint64_t>(b - r.first) * static_cast<std::uint64_t>(r.count) +
         static_cast<std::uint64_t>(slot);
}

int BlockChain::slotOf(int b, std::uint64_t id) const {
  int x = runOf(b);
  if (!x) return -1;
  const Run& r = node(x);
  if (r.ids) {
    const std::size_t from = static_cast<std::size_t>(b - r.first) * static_cast<std::size_t>(r.count);
    const long k = r.ids->find(id, from, from + static_cast<std::size_t>(r.count));
    return k < 0 ? -1 : static_cast<int>(static_cast<std::size_t>(k) - from);
  }
  std::uint64_t start = r.firstId + static_cast<std::uint64_t>(b - r.first) * static_cast<std::uint64_t>(r.count);
  return id >= start && id - start < static_cast<std::uint64_t>(r.count) ? static_cast<int>(id - start) : -1;
}

std::optional<std::size_t> BlockChain::rowOfId(std::uint64_t id) const {
  std::size_t rows = 0;
  // In chain order, run by run.
  int x = root_;
  if (!x) return std::nullopt;
  while (node(x).left) x = node(x).left;
  // Ids are not ordered across runs, so every run is checked until one holds the id, while rows
  // counts the rows of the runs passed.
  for (; x; x = succ(x)) {
    const Run& r = node(x);
    const auto runRows = static_cast<std::size_t>(r.n) * static_cast<std::size_t>(r.count);
    if (r.ids) {
      const long k = r.ids->find(id, 0, r.ids->size());
      if (k >= 0) return rows + static_cast<std::size_t>(k);
    } else if (id >= r.firstId && id - r.firstId < runRows) {
      return rows + static_cast<std::size_t>(id - r.firstId);
    }
    rows += runRows;
  }
  return std::nullopt;
}

void BlockChain::listIds(Run& r) {
  if (r.ids) return;
  r.ids = std::make_unique<IdList>(r.firstId, static_cast<std::size_t>(r.n) * static_cast<std::size_t>(r.count));
}

void BlockChain::compactIds(Run& r) {
  if (!r.ids || !r.ids->consecutive()) return;
  if (r.ids->size() > 0) r.firstId = r.ids->at(0);
  r.ids.reset();
}

int BlockChain::cutAfter(int b) {
  int x = runOf(b);
  Run& r = node(x);
  const int end = r.first + r.n;
  if (b == end - 1) return x;
  // kept is the number of rows in blocks first … b: run 10 … 14 with count 4 and firstId 1 cut
  // after 11 keeps 8 rows, and the new run 12 … 14 starts at id 9.
  const std::size_t kept = static_cast<std::size_t>(b + 1 - r.first) * static_cast<std::size_t>(r.count);
  const std::uint64_t restId = r.firstId + kept;
  const int count = r.count;
  std::unique_ptr<IdList> restIds;
  // A listed run hands the ids past kept to the new run; compactIds may then turn either list back
  // into a firstId.
  if (r.ids) restIds = std::make_unique<IdList>(r.ids->splitOff(kept));
  r.n = static_cast<std::uint16_t>(b + 1 - r.first);
  compactIds(r);
  pullUp(x);
  int y = newRun(b + 1, end - (b + 1), count, restId);
  node(y).ids = std::move(restIds);
  compactIds(node(y));
  link(x, y);
  return x;
}

int BlockChain::isolate(int b) {
  int x = runOf(b);
  if (b > node(x).first) cutAfter(b - 1);
  return cutAfter(b);
}

// Runs a and b (b next after a) can be one.
bool BlockChain::fits(int a, int b) const {
  const Run& x = node(a);
  const Run& y = node(b);
  // Runs join only when their block numbers continue, each block holds the same count and the
  // joined n still fits 16 bits.
  if (y.first != x.first + x.n || x.count != y.count || x.n + y.n > 0xFFFF) return false;
  // Computed ids must continue from x's last id; blocks without rows have no ids, so any firstId
  // fits.
  if (!x.ids && !y.ids)
    return x.count == 0 ||
           y.firstId == x.firstId + static_cast<std::uint64_t>(x.n) * static_cast<std::uint64_t>(x.count);
  // Listed ids: a run of a bounded size whose ids stay close together.
  const std::size_t rows = static_cast<std::size_t>(x.n + y.n) * static_cast<std::size_t>(x.count);
  // Listed runs stay within kListedRows rows and narrow, and together their ids must lie within
  // 0xFFFF of each other so join's append keeps 16-bit offsets.
  if (rows > kListedRows || (x.ids && x.ids->wide()) || (y.ids && y.ids->wide())) return false;
  auto span = [](const Run& r, std::uint64_t& lo, std::uint64_t& hi) {
    if (r.ids) {
      lo = r.ids->lowest();
      hi = r.ids->highest();
    } else {
      lo = r.firstId;
      hi = r.firstId + static_cast<std::uint64_t>(r.n) * static_cast<std::uint64_t>(r.count) - 1;
    }
  };
  std::uint64_t lx = 0, hx = 0, ly = 0, hy = 0;
  span(x, lx, hx);
  span(y, ly, hy);
  return std::max(hx, hy) - std::min(lx, ly) <= 0xFFFF;
}

int BlockChain::tidy(int x) {
  if (int p = pred(x); p && fits(p, x)) {
    unlink(x);
    join(node(p), node(x));
    freeRun(x);
    pullUp(p);
    x = p;
  }
  if (int s = succ(x); s && fits(x, s)) {
    unlink(s);
    join(node(x), node(s));
    freeRun(s);
    pullUp(x);
  }
  return x;
}

// Run b's blocks (and ids) follow run a's.
void BlockChain::join(Run& a, Run& b) {
  if (a.ids || b.ids) {
    listIds(a);
    listIds(b);
    a.ids->append(*b.ids);
  }
  a.n = static_cast<std::uint16_t>(a.n + b.n);
  compactIds(a);
}

void BlockChain::insertAfter(int after, int b, int count, std::uint64_t firstId) {
  if (nodes_.empty()) clear();
  int a = after ? cutAfter(after) : 0;
  int y = newRun(b, 1, count, firstId);
  link(a, y);
  tidy(y);
}

void BlockChain::erase(int b) {
  int x = isolate(b);
  int p = pred(x);
  unlink(x);
  freeRun(x);
  if (p) tidy(p);
}

void BlockChain::insertRow(int b, int slot, std::uint64_t id) {
  int x = isolate(b);
  Run& r = node(x);
  if (!r.ids) {
    // An unlisted run stays computed where it can: an empty block takes id as its firstId, and
    // with firstId 50 and count 3, id 53 at slot 3 or id 49 at slot 0 keeps it computed, while any
    // other insertion lists the ids.
    if (r.count == 0)
      r.firstId = id;
    else if (slot == r.count && id == r.firstId + static_cast<std::uint64_t>(r.count)) {
    } else if (slot == 0 && id + 1 == r.firstId)
      r.firstId = id;
    else
      listIds(r);
  }
  if (r.ids) {
    r.ids->insert(static_cast<std::size_t>(slot), id);
    compactIds(r);
  }
  // count rises only after the id is placed, since listIds sizes the list from the old count.
  ++r.count;
  pullUp(x);
  tidy(x);
}

void BlockChain::eraseRow(int b, int slot) {
  int x = isolate(b);
  Run& r = node(x);
  if (!r.ids) {
    // Removing the first or last row of a computed block keeps it computed (the first by moving
    // firstId up); a middle row forces a list.
    if (slot == 0)
      ++r.firstId;
    else if (slot != r.count - 1)
      listIds(r);
  }
  if (r.ids) {
    r.ids->erase(static_cast<std::size_t>(slot));
    compactIds(r);
  }
  --r.count;
  pullUp(x);
  tidy(x);
}

void BlockChain::splitInto(int b, int from, int to) {
  int x = isolate(b);
  // Rows from slot from on move: a block of 10 rows split at slot 6 moves 4, whose computed ids
  // start at firstId + 6.
  const int moved = node(x).count - from;
  int y = newRun(to, 1, moved, node(x).firstId + static_cast<std::uint64_t>(from));
  Run& r = node(x);
  Run& s = node(y);
  if (r.ids) {
    s.ids = std::make_unique<IdList>(r.ids->splitOff(static_cast<std::size_t>(from)));
    compactIds(r);
    compactIds(s);
  }
  r.count = static_cast<std::uint16_t>(from);
  pullUp(x);
  link(x, y);
  tidy(x);
  tidy(runOf(to));
}

void BlockChain::renumber(int from, int to) {
  int x = isolate(from);
  // The tree is ordered by position, not number, so only starts_ and the run's first change; tidy
  // then joins the block with neighbours whose numbers now continue.
  removeStart(from);
  node(x).first = static_cast<std::uint16_t>(to);
  addStart(to, x);
  tidy(x);
}

std::size_t BlockChain::rowsBefore(int b) const {
  int x = runOf(b);
  return rowsBeforeRun(x) + static_cast<std::size_t>(b - node(x).first) * static_cast<std::size_t>(node(x).count);
}

BlockChain::Place BlockChain::find(std::size_t row) const {
  int x = root_;
  std::size_t first = 0;
  while (x) {
    const Run& r = node(x);
    std::size_t leftRows = node(r.left).rows;
    std::size_t own = static_cast<std::size_t>(r.n) * static_cast<std::size_t>(r.count);
    if (row < leftRows) {
      x = r.left;
    } else if (row < leftRows + own) {
      // own is above 0 here, so count is not 0: with 30 rows on the left, count 10 and row 47, i =
      // 1 and the block starts at row 40.
      std::size_t i = (row - leftRows) / static_cast<std::size_t>(r.count);
      return {r.first + static_cast<int>(i), first + leftRows + i * static_cast<std::size_t>(r.count)};
    } else {
      row -= leftRows + own;
      first += leftRows + own;
      x = r.right;
    }
  }
  return {};
}

}  // namespace lestra::formats::db::paradox
