#pragma once
// The management set of a storey from the decision tables: every species row
// (or afforestation row) votes for the set its species gives as main and as
// supporting species, and the category keys of the stand are tried in a fixed
// order until one gives a set.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lestra::forest::growth {

// A row as the vote reads it: species and share.
struct ManagementSetRow {
  std::string species;
  int share = 0;
};

// The decision-table lookup for one category key, species and role; sets the
// error text when the tables give no set.
using ManagementSetLookup =
    std::function<int(std::string_view key, std::string_view species, bool supporting, std::string& error)>;

struct ManagementSetVote {
  int hs = 0;         // the set; 0 when none
  std::string error;  // the error texts collected, each followed by a blank
};

// The vote of the rows for one category key. A lookup with an error text
// counts for the set -1; the slot with the greatest main share wins, and below
// 50 the one with the greatest main plus supporting share (a later slot on an
// equal sum only with a greater main share). A winner of -1 gives 0.
ManagementSetVote VoteForKey(std::span<const ManagementSetRow> rows, std::string_view key,
                             const ManagementSetLookup& lookup);

// The category keys in the order they are tried, from the stand's categories
// and special statuses (each list in set order).
std::vector<std::string> ManagementSetKeys(std::span<const std::string> categories,
                                           std::span<const std::string> statuses);

// The first key whose vote gives a set of at least 1; otherwise 0 with the
// error text of the first key.
ManagementSetVote HSdleZarvinNas(std::span<const ManagementSetRow> rows,
                                 std::span<const std::string> keys, const ManagementSetLookup& lookup);

}  // namespace lestra::forest::growth
