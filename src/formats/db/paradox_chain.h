#pragma once
// The data blocks of a Paradox table in chain order with their record counts
// and row ids, kept as runs: blocks b, b + 1, … that follow each other in the
// chain, hold the same number of records each and whose rows have the ids
// id, id + 1, … in order are one run. A table written by appending is a few
// runs however long it is, so an open table keeps a few dozen bytes however
// many blocks it has; a block that breaks the pattern (a split block, rows
// put in between) is a run of its own until it fits its neighbours again.
// The runs are a balanced tree (a treap keyed by position), so the row at a
// position, the rows before a block, and inserting or removing a block
// anywhere in the chain each take logarithmic time. Block numbers are 1 to
// 65535; 0 is none.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lestra::formats::db::paradox {

// The ids of a run's rows listed one by one (rows put in between make them
// other than consecutive): two bytes a row, an offset from the lowest id,
// while the ids lie within 65 536 of each other, else eight.
class IdList {
 public:
  IdList(std::uint64_t first, std::size_t n);
  std::size_t size() const { return wide_ ? ids_.size() : offsets_.size(); }
  std::uint64_t at(std::size_t k) const { return wide_ ? ids_[k] : base_ + offsets_[k]; }
  void insert(std::size_t k, std::uint64_t id);
  void erase(std::size_t k);
  // The index of id among [from, to), -1 when none.
  long find(std::uint64_t id, std::size_t from, std::size_t to) const;
  // The ids from k on leave this list for the one answered.
  IdList splitOff(std::size_t k);
  void append(const IdList& other);
  bool consecutive() const;
  bool wide() const { return wide_; }
  std::uint64_t lowest() const;
  std::uint64_t highest() const;

 private:
  void widen();
  bool wide_ = false;
  std::uint64_t base_ = 0;
  std::vector<std::uint16_t> offsets_;
  std::vector<std::uint64_t> ids_;
};

class BlockChain {
 public:
  // The most rows a run with listed ids holds.
  static constexpr std::size_t kListedRows = 1024;
  BlockChain() { clear(); }
  void clear();
  bool empty() const { return root_ == 0; }
  std::size_t rowCount() const { return root_ ? node(root_).rows : 0; }
  std::size_t blockCount() const { return root_ ? node(root_).blocks : 0; }
  // Runs kept: what the chain costs in memory.
  std::size_t runCount() const { return starts_.size(); }

  int first() const;
  int last() const;
  bool contains(int b) const { return runOf(b) != 0; }
  int count(int b) const { return node(runOf(b)).count; }
  // The neighbours of block b (in the chain) in chain order, 0 at an end.
  int next(int b) const;
  int prev(int b) const;

  // The id of the row at slot of block b; the slot holding id, -1 when none.
  std::uint64_t idAt(int b, int slot) const;
  int slotOf(int b, std::uint64_t id) const;
  // The position of the row with this id, when a block of the chain holds it.
  std::optional<std::size_t> rowOfId(std::uint64_t id) const;

  // Puts block b (not in the chain) after block `after`, or first when after
  // is 0, holding count rows with the ids firstId, firstId + 1, ….
  void insertAfter(int after, int b, int count, std::uint64_t firstId);
  void erase(int b);
  // A row with this id put at slot of block b; the row at slot taken out.
  void insertRow(int b, int slot, std::uint64_t id);
  void eraseRow(int b, int slot);
  // The rows of block b from slot `from` on move to block `to` (not in the
  // chain), which follows b.
  void splitInto(int b, int from, int to);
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
      if (before(node(x).first)) {
        found = x;
        x = node(x).right;
      } else {
        x = node(x).left;
      }
    }
    if (!found) return 0;
    // Inside the run: the blocks from lo on are not known to hold.
    const Run& r = node(found);
    int lo = 1, hi = r.n;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (before(r.first + mid))
        lo = mid + 1;
      else
        hi = mid;
    }
    return r.first + lo - 1;
  }

 private:
  // Block numbers and counts fit 16 bits, rows of a table 32: a run keeps
  // 48 bytes here and 8 in starts_.
  struct Run {
    std::uint16_t first = 0;  // the run's blocks are first … first + n - 1
    std::uint16_t n = 0;
    std::uint16_t count = 0;  // records in each block
    // Row ids: firstId, firstId + 1, … through the run, unless listed one by
    // one (rows put in between): blocks whose listed ids lie close together
    // are one run of up to kListedRows rows.
    std::uint64_t firstId = 0;
    std::unique_ptr<IdList> ids;
    std::uint32_t prio = 0;
    int left = 0, right = 0, parent = 0;
    std::uint32_t rows = 0, blocks = 0;  // of the subtree
  };
  Run& node(int x) { return nodes_[static_cast<std::size_t>(x)]; }
  const Run& node(int x) const { return nodes_[static_cast<std::size_t>(x)]; }
  int runOf(int b) const;
  int newRun(int first, int n, int count, std::uint64_t firstId);
  void freeRun(int x);
  void pull(int x);
  void pullUp(int x);
  std::size_t blocksBefore(int x) const;
  std::size_t rowsBeforeRun(int x) const;
  void split(int t, std::size_t k, int& l, int& r);
  int merge(int l, int r);
  void link(int after, int y);
  void unlink(int x);
  int succ(int x) const;
  int pred(int x) const;
  // Makes b the last block of its run; answers that run.
  int cutAfter(int b);
  // Makes b a run of its own.
  int isolate(int b);
  // Joins x with the runs before and after it where they fit; answers the
  // run now holding x's blocks.
  int tidy(int x);
  bool fits(int a, int b) const;
  static void compactIds(Run& r);
  static void join(Run& a, Run& b);
  static void listIds(Run& r);

  int root_ = 0;
  std::vector<Run> nodes_;  // 0 unused
  std::vector<int> free_;
  // The runs by first block, ascending.
  struct Start {
    int first;
    int run;
  };
  std::vector<Start> starts_;
  void addStart(int first, int run);
  void removeStart(int first);
  std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace lestra::formats::db::paradox
