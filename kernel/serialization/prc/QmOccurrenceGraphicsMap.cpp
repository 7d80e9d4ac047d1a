/*
 * Decides which occurrence's graphics apply to an occurrence and hands out a copy of them. Fill
 * walks the occurrence tree and stores a choice for each occurrence in one process-wide map; Get
 * uses that map for format 3, looks through the parent's prototype for format 5 and otherwise
 * takes the occurrence's own graphics. Fill has to run before Get for the stored choices to count,
 * and it needs an existing QmOccurrenceMap, without which the map stays empty.
 */
#include "serialization/prc/QmOccurrenceGraphicsMap.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "serialization/prc/QmOccurrenceMap.h"

namespace {

constexpr int32_t kChosenAlongPrototypes = 3;
constexpr int32_t kChosenFromParentsUser = 5;

// Occurrence -> the occurrence whose graphics apply (both held).
std::unordered_map<const QmProductOccurrence*, std::pair<QmCstPtr<QmProductOccurrence>, QmCstPtr<QmProductOccurrence>>>&
Chosen() {
  // Created on first use and shared by the whole process. Holding the key occurrence in the value
  // keeps its address from being reused by another object while the entry exists.
  static std::unordered_map<const QmProductOccurrence*,
                            std::pair<QmCstPtr<QmProductOccurrence>, QmCstPtr<QmProductOccurrence>>>
      map;
  return map;
}

// The occurrence's own product information, else that of its prototype
// chain.
const QmProductInformation* InformationOf(QmProductOccurrence& o) {
  if (const QmProductInformation* own = o.GetProductInformation()) return own;
  QmExclusivePtr<QmProductInformation>* held = o.FindProductInformation();
  return held != nullptr ? held->Get() : nullptr;
}

// File time decides and size only breaks a tie, both compared as signed 32-bit values. When both
// are equal the answer is false, so the earlier choice in the chain stays.
bool IsLater(const QmProductInformation& a, const QmProductInformation& b) {
  const auto at = static_cast<int32_t>(a.GetFileTime());
  const auto bt = static_cast<int32_t>(b.GetFileTime());
  if (at != bt) return at > bt;
  return static_cast<int32_t>(a.GetFileSize()) > static_cast<int32_t>(b.GetFileSize());
}

// The walk along the prototype chain from an occurrence; last is the depth
// of the last choice, which the walk may move.
QmProductOccurrence* ChooseAlongPrototypes(QmProductOccurrence& start, uint32_t& last) {
  const QmProductInformation* current = InformationOf(start);
  QmProductOccurrence* chosen = nullptr;
  std::unordered_set<const QmProductOccurrence*> seen;
  uint32_t depth = 0;
  for (QmProductOccurrence* x = &start; x != nullptr && seen.insert(x).second; x = x->GetPrototype(), ++depth) {
    const QmProductInformation* candidate = InformationOf(*x);
    // The occurrence at the inherited depth is taken unconditionally; deeper ones must have sons,
    // another name and a later file. With last 1 and a chain of four, depth 0 is skipped and 1 is
    // taken; if 2 has the same name and 3 qualifies, 3 is chosen and last becomes 3. A chain that
    // ends before last gives null.
    bool choose = depth == last;
    if (!choose && last <= depth && x->GetEffectiveSons().GetCount() != 0 && candidate != nullptr &&
        current != nullptr)
      choose = !candidate->HasSameName(*current) && IsLater(*candidate, *current);
    if (choose) {
      chosen = x;
      current = candidate;
      last = depth;
    }
  }
  return chosen;
}

}  // namespace

void QmOccurrenceGraphicsMap::Clear() { Chosen().clear(); }

void QmOccurrenceGraphicsMap::Fill(const QmModelFile& modelFile) {
  Clear();
  if (!QmOccurrenceMap::Exists()) return;
  // Depth first with an explicit stack: each occurrence's sons start from
  // the depth its own walk left; a son met twice is walked once.
  struct Pending {
    QmProductOccurrence* occurrence;
    uint32_t last;
  };
  std::vector<Pending> pending;
  const auto& roots = modelFile.GetRootOccurrences();
  // Pushed in reverse so that the first root is popped first.
  for (uint32_t r = roots.GetCount(); r-- > 0;) pending.push_back({roots.GetAt(r), 0});
  std::unordered_set<const QmProductOccurrence*> walked;
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    QmProductOccurrence* o = next.occurrence;
    // The first visit settles which depth a shared son starts from.
    if (o == nullptr || !walked.insert(o).second) continue;
    uint32_t last = next.last;
    QmProductOccurrence* chosen = ChooseAlongPrototypes(*o, last);
    // A null choice is stored as well: Get then returns no graphics, whereas a missing entry makes
    // it use the occurrence's own.
    Chosen()[o] = {QmCstPtr<QmProductOccurrence>(o), QmCstPtr<QmProductOccurrence>(chosen)};
    const auto& sons = o->GetChildren();
    for (uint32_t i = sons.GetCount(); i-- > 0;) pending.push_back({sons.GetAt(i), last});
  }
}

QmGraphics* QmOccurrenceGraphicsMap::Get(QmProductOccurrence& occurrence) {
  const QmGraphics* graphics = occurrence.GetGraphics();
  const QmProductInformation* information = InformationOf(occurrence);
  const int32_t format = information != nullptr ? information->GetFormatIndex() : -1;
  if (format == kChosenAlongPrototypes) {
    const auto found = Chosen().find(&occurrence);
    if (found != Chosen().end()) graphics = found->second.second.Get() != nullptr ? found->second.second->GetGraphics() : nullptr;
  } else if (format == kChosenFromParentsUser) {
    QmProductOccurrence* parent = occurrence.GetParent();
    QmProductOccurrence* user =
        parent != nullptr && parent->GetPrototype() != nullptr ? QmOccurrenceMap::Find(parent->GetPrototype()) : nullptr;
    // If the user were the parent itself, the search would only go through the occurrence's own
    // siblings.
    if (user != nullptr && user != parent) {
      const auto& sons = user->GetChildren();
      for (uint32_t i = 0; i < sons.GetCount(); ++i) {
        QmProductOccurrence* son = sons.GetAt(i);
        if (son != nullptr && son->GetPrototype() == occurrence.GetPrototype() && occurrence.GetPrototype() != nullptr) {
          // The first son with the same prototype decides, even if it has no graphics; without a
          // match the occurrence's own graphics stay.
          graphics = son->GetGraphics();
          break;
        }
      }
    }
  }
  // Each call creates a new object for the caller, so changing it leaves the occurrence's graphics
  // alone.
  return graphics != nullptr ? new QmGraphics(*graphics) : nullptr;
}
