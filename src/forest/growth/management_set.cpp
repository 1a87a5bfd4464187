/*
 * Works out a storey's management set by a share-weighted vote of its species rows, once for each
 * category key. VoteForKey looks up each row's species twice through the caller's lookup, once as
 * main and once as supporting species, and adds the row's share to a slot per set.
 * ManagementSetKeys builds the ordered key list from the stand's categories and statuses.
 * HSdleZarvinNas runs VoteForKey over those keys until one yields a set.
 */
#include "forest/growth/management_set.h"

#include "framework/text_helpers.h"

namespace lestra::forest::growth {
namespace {

struct Slot {
  int hs = 0;
  long long main = 0;
  long long supporting = 0;
};

// The slot holding the set, else the first empty one; a new slot when every
// slot is taken.
Slot& SlotFor(std::vector<Slot>& slots, int hs) {
  for (Slot& s : slots)
    if (s.hs == hs) return s;
  for (Slot& s : slots)
    if (s.hs == 0) return s;
  // emplace_back can move every slot, so a reference from an earlier call is finished with before
  // the next call.
  return slots.emplace_back();
}

// Joins the parts with "/", for example {"A","B"} gives "A/B"; no parts give an empty text.
std::string Joined(std::span<const std::string> parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += "/";
    text += parts[i];
  }
  return text;
}

}  // namespace

ManagementSetVote VoteForKey(std::span<const ManagementSetRow> rows, std::string_view key,
                             const ManagementSetLookup& lookup) {
  ManagementSetVote vote;
  if (rows.empty()) return vote;
  // The usual tables never need more than this many slots; more are added.
  std::vector<Slot> slots(21);
  for (const ManagementSetRow& row : rows) {
    std::string error;
    int h = lookup(key, row.species, false, error);
    if (!error.empty()) {
      vote.error.append(error).append(" ");
      h = -1;
    }
    // mainSlot is used up before the supporting lookup, since SlotFor may reallocate the vector.
    Slot& mainSlot = SlotFor(slots, h);
    mainSlot.hs = h;
    mainSlot.main += row.share;
    error.clear();
    const int g = lookup(key, row.species, true, error);
    // A failed supporting lookup adds nothing and leaves no error text in the vote.
    if (error.empty()) {
      Slot& supportingSlot = SlotFor(slots, g);
      supportingSlot.hs = g;
      supportingSlot.supporting += row.share;
    }
  }
  std::size_t winner = 0;
  // Strict > keeps the earliest slot on equal main shares.
  for (std::size_t i = 1; i < slots.size(); ++i)
    if (slots[i].main > slots[winner].main) winner = i;
  // Example: row A (share 40) gives main 3 and supporting 5, row B (30) gives main 5 and
  // supporting 3. The top main share is 40, below 50. Both sums are 70, so set 3 wins on its
  // greater main share.
  if (slots[winner].main < 50) {
    winner = 0;
    for (std::size_t i = 1; i < slots.size(); ++i) {
      const long long sum = slots[i].main + slots[i].supporting;
      const long long best = slots[winner].main + slots[winner].supporting;
      if (sum > best || (sum == best && slots[i].main > slots[winner].main)) winner = i;
    }
  }
  vote.hs = slots[winner].hs == -1 ? 0 : slots[winner].hs;
  return vote;
}

std::vector<std::string> ManagementSetKeys(std::span<const std::string> categories,
                                           std::span<const std::string> statuses) {
  const std::string K = Joined(categories);
  const std::string Z = Joined(statuses);
  const std::string k1 = categories.empty() ? std::string() : categories.front();
  std::vector<std::string> keys;
  // With statuses {s} and categories {A,B} the keys run "A/B:s", "A/B:s", "A/B", "A:s", "A",
  // "A:s", "B:s", "A", "B"; repeats are kept.
  keys.push_back(framework::RemoveSpaces(Z).empty() ? K : K + ":" + Z);
  for (const std::string& z : statuses) keys.push_back(K + ":" + z);
  keys.push_back(K);
  for (const std::string& z : statuses) keys.push_back(k1 + ":" + z);
  keys.push_back(k1);
  for (const std::string& c : categories)
    for (const std::string& z : statuses) keys.push_back(c + ":" + z);
  for (const std::string& c : categories) keys.push_back(c);
  return keys;
}

ManagementSetVote HSdleZarvinNas(std::span<const ManagementSetRow> rows,
                                 std::span<const std::string> keys, const ManagementSetLookup& lookup) {
  ManagementSetVote first;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ManagementSetVote vote = VoteForKey(rows, keys[i], lookup);
    // Later keys are not voted on once one gives a set.
    if (vote.hs >= 1) return vote;
    if (i == 0) first = std::move(vote);
  }
  // With no keys this returns an empty vote.
  first.hs = 0;
  return first;
}

}  // namespace lestra::forest::growth
