// Surfaces made private to a set of slots (see QmKGeomUnshareSurfaces.h).
#include "qmkgeom/QmKGeomUnshareSurfaces.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"

namespace {

constexpr const char16_t* kSource = u"qmkgeom/QmKGeomUnshareSurfaces";
constexpr uint32_t kBadArgument = 200;

uint32_t Fail(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

}  // namespace

uint32_t QmKGeomUnshareSurfaces(QmgCountedPtr<QmgSurface>* const* slots, uint32_t count,
                                QmgArray<QmgSurface*>* copies, QmgArray<QmgSurface*>* sources) {
  if (copies != nullptr) copies->m_uiCount = 0;
  if (sources != nullptr) {
    for (uint32_t i = 0; i < sources->m_uiCount; ++i) QmgCountedObject::Release((*sources)[i]);
    sources->m_uiCount = 0;
  }
  if (count == 0) return 0;
  if (slots == nullptr) return Fail(kBadArgument, __LINE__);

  // The slots by surface (then by position), so that each distinct surface
  // is met as one run: O(n log n) whatever the sharing.
  std::vector<std::pair<QmgSurface*, uint32_t>> order;
  order.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    if (slots[i] != nullptr && slots[i]->Get() != nullptr) order.emplace_back(slots[i]->Get(), i);
  std::sort(order.begin(), order.end());
  // Runs in the order of their first slot.
  std::vector<std::pair<uint32_t, size_t>> runs;  // (first slot, start in order)
  for (size_t k = 0; k < order.size(); ++k)
    if (k == 0 || order[k].first != order[k - 1].first) runs.emplace_back(order[k].second, k);
  std::sort(runs.begin(), runs.end());

  for (const auto& [firstSlot, start] : runs) {
    (void)firstSlot;
    QmgSurface* source = order[start].first;
    // The source is held here until its slots are redirected and the
    // caller has taken its reference.
    QmgCountedPtr<QmgSurface> held(source);
    QmgCountedPtr<QmgSurface> copy(source->Clone());
    if (!copy) return Fail(kBadArgument, __LINE__);
    for (size_t k = start; k < order.size() && order[k].first == source; ++k) *slots[order[k].second] = copy;
    if (copies != nullptr && copies->Append(copy.Get()) == 0xFFFFFFFFu) return Fail(kBadArgument, __LINE__);
    if (sources != nullptr) {
      if (sources->Append(source) == 0xFFFFFFFFu) return Fail(kBadArgument, __LINE__);
      source->AddReference();
    }
  }
  return 0;
}
