/*
 * Gathers a face-use's edge-uses through its loop-uses, and from them walks the shell across
 * shared edges to collect connected face-uses. CollectConnected drives the walk with GetEdgeuses,
 * reading each face's orientation mark to decide which side of a neighbour to take. The walk
 * stores nothing in the topology: its queues and maps are local, and results go into the caller's
 * array.
 */
#include "geomlib/topology/GxFaceuse.h"

#include "geomlib/base/GxAttribute.h"
#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxShell.h"

GxFaceuse::~GxFaceuse() = default;

void GxFaceuse::ChildrenChanged() {
  // A face-use not yet given a face has nobody to tell.
  if (m_pFace != nullptr) m_pFace->Notify(kGxEventAboutToChange, m_pFace, nullptr);
}

GxShell* GxFaceuse::GetShell() const {
  GxOwningTopology* owner = GetOwner();
  return owner != nullptr && owner->IsKindOf(kGxClassShell) ? static_cast<GxShell*>(owner) : nullptr;
}

void GxFaceuse::GetEdgeuses(GxTA<GxEdgeuse*>& edgeuses) const {
  edgeuses.SetSize(0);
  GxTA<GxLoopuse*> loopuses;
  GetChildrenAs(loopuses);
  GxTA<GxEdgeuse*> cycle;
  for (uint32_t i = 0; i < loopuses.GetCount(); ++i) {
    loopuses[i]->GetEdgeuses(cycle);
    edgeuses.Append(cycle);
  }
}

namespace {

// The side an orientation mark gives, 0 for a face without one.
uint32_t stMark(const GxFace* face) {
  if (face == nullptr) return 0;
  const GxAttribute* mark = face->FindAttribute(kGxOrientationMarkAttribute);
  // A missing, empty or null mark counts as 0, which callers read as unmarked.
  if (mark == nullptr || mark->GetIntCount() == 0 || mark->GetInts() == nullptr) return 0;
  return static_cast<uint32_t>(mark->GetInts()[0]);
}

GxFaceuse* stFaceuseOf(const GxEdgeuse* use) {
  GxLoopuse* loopuse = use != nullptr ? use->GetLoopuse() : nullptr;
  return loopuse != nullptr ? loopuse->GetFaceuse() : nullptr;
}

bool stHas(const GxMapPtrToPtr& map, const void* key) {
  void* value = nullptr;
  return map.Lookup(const_cast<void*>(key), value) != 0;
}

}  // namespace

GxStatus GxFaceuse::CollectConnected(GxTA<GxFaceuse*>& connected) const {
  GxMapPtrToPtr recorded;  // marked face -> side reached
  GxMapPtrToPtr output;
  // Entries the caller already had are neither appended again nor walked through, so they act as a
  // border.
  for (uint32_t i = 0; i < connected.GetCount(); ++i) output[connected[i]] = connected[i];
  GxTA<GxFaceuse*> lists[2];
  uint32_t heads[2] = {0, 0};
  GxFaceuse* self = const_cast<GxFaceuse*>(this);
  if (const uint32_t mark = stMark(m_pFace); mark != 0)
    recorded[m_pFace] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_uiSide));
  lists[0].Add(self);
  GxTA<GxEdgeuse*> uses;
  GxTA<GxFaceuse*> candidates;
  for (;;) {
    // lists[0] holds every face-use reached and is drained first; lists[1] holds the marked ones
    // again, for a wider second pass. Finds from that pass refill lists[0], which then takes
    // precedence once more.
    const uint32_t from = heads[0] < lists[0].GetCount() ? 0 : (heads[1] < lists[1].GetCount() ? 1 : 2);
    if (from == 2) break;
    GxFaceuse* f = lists[from][heads[from]++];
    const uint32_t fMark = stMark(f->GetFace());
    const bool agrees = fMark == 0 || fMark == f->GetSide();
    f->GetEdgeuses(uses);
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      GxEdgeuse* e = uses[i];
      GxEdge* edge = e->GetEdge();
      if (edge == nullptr || edge->HasSingleUsePair()) continue;
      candidates.SetSize(0);
      if (from == 0) {
        if (GxFaceuse* g = stFaceuseOf(e->GetRadialNeighbour())) candidates.Add(g);
      } else if (e->GetNext() != e) {
        GxTopology* other = e->GetNext();
        // The second pass visits all other uses around the edge, not just the radial neighbour.
        // The step count ends the loop even if the ring never returns to e.
        for (uint32_t steps = 0; other != nullptr && other != e && steps <= edge->GetChildCount(); ++steps) {
          if (GxFaceuse* g = stFaceuseOf(static_cast<GxEdgeuse*>(other))) candidates.Add(g);
          other = other->GetNext();
        }
      }
      for (uint32_t c = 0; c < candidates.GetCount(); ++c) {
        GxFaceuse* g = candidates[c];
        GxFace* gFace = g->GetFace();
        const uint32_t w = stMark(gFace);
        // A marked face is taken once, by whichever side comes first; an unmarked face may
        // contribute both sides.
        if (g == self || stHas(output, g) || (w != 0 && stHas(recorded, gFace))) continue;
        if (from == 1 && w == 0) continue;
        GxFaceuse* chosen = g;
        if (w != 0) {
          if ((from == 1 || fMark != 0) && g->GetMate() != nullptr) {
            // Agreement is carried across the edge: with w 1, an agreeing f turns a side 2
            // candidate into its mate on side 1, while a disagreeing f keeps side 2.
            const bool flip = agrees ? g->GetSide() != w : g->GetSide() == w;
            if (flip) chosen = g->GetMate();
          }
          // Tested again because the mate may already be present.
          if (chosen == self || stHas(output, chosen)) continue;
          recorded[gFace] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(chosen->GetSide()));
          lists[1].Add(chosen);
        }
        output[chosen] = chosen;
        connected.Add(chosen);
        lists[0].Add(chosen);
      }
    }
  }
  return kGxSuccess;
}
