/*
 * Gathers the distinct markups of the product tree, tessellates those without a drawing and prints
 * one line of totals. CollectFrom fills the list in tree order, using the two sets of MarkupWalk
 * to drop repeats. The report then loops over that list, and CountEntities reads the codes of each
 * drawing. Drawings made on the way stay on their markups.
 */
#include "MarkupReport.h"

#include <cstdint>
#include <cstdio>
#include <set>

#include "WalkBudget.h"

#include "core/QmCstPtr.h"
#include "core/QmCountedPtrLists.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupTessParam.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "view/QmAnnotationItem.h"

namespace qmdemo {

namespace {

// Each markup falls in exactly one of tessellated, carried and failed, so these three add up to
// markups. Triangles and polylines come from the first two groups.
struct Counts {
  uint32_t markups = 0;
  uint32_t tessellated = 0;
  uint32_t carried = 0;
  uint32_t failed = 0;
  uint64_t triangles = 0;
  uint64_t polylines = 0;
};

// Once per occurrence: what an occurrence holds does not depend on the path
// to it.
struct MarkupWalk {
  std::set<const QmProductOccurrence*> met;
  // Needed beside met: two different occurrences can hold the same part, whose markups would
  // otherwise be listed twice.
  std::set<QmMarkup*> seen;
};

void CollectFrom(QmProductOccurrence& o, int depth, MarkupWalk& walk, QmCountedPtrArray<QmMarkup>& out) {
  // The depth is tested first, so an occurrence refused for its depth is not recorded as met and
  // can still be collected through a shorter path. The set also ends the recursion if an
  // occurrence leads back to itself.
  if (depth > kMaxDepth || !walk.met.insert(&o).second) return;
  QmCountedPtrArray<QmMarkup> markups;
  o.CollectMarkups(markups, nullptr);
  if (QmCstPtr<QmPartDefinition>* held = o.FindPartDefinition())
    if (QmPartDefinition* part = held->Get()) part->CollectMarkups(markups, nullptr);
  for (uint32_t i = 0; i < markups.GetCount(); ++i)
    if (QmMarkup* m = markups.GetAt(i); m != nullptr && walk.seen.insert(m).second) out.Append(m);
  QmCountedPtrArray<QmProductOccurrence> sons;
  o.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) CollectFrom(*son, depth + 1, walk, out);
}

// Triangles (three points each) and polylines of a drawing.
void CountEntities(const QmMarkupTessData& drawing, Counts& counts) {
  QmMarkupTessWalker walker(drawing.GetCodes(), drawing.GetCodeCount(), drawing.GetFloatCount());
  QmMarkupTessEntity entity;
  while (walker.Next(entity)) {
    // Entities of other kinds are passed over. A triangle takes nine floats, three points of three
    // coordinates, so an entity with 36 floats adds 4.
    if (entity.m_iKind == QmMarkupTessEntity::kPolyline)
      ++counts.polylines;
    else if (entity.IsType(QmMarkupTessCode::kTriangles))
      counts.triangles += entity.m_uiFloatCount / 9;
  }
}

}  // namespace

void TessellateAndReportMarkups(QmModelFile& model) {
  MarkupWalk walk;
  QmCountedPtrArray<QmMarkup> markups;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    if (QmProductOccurrence* root = model.GetRootOccurrences().GetAt(i)) CollectFrom(*root, 0, walk, markups);
  if (markups.GetCount() == 0) return;
  Counts counts;
  const QmMarkupTessParam parameters;
  for (uint32_t i = 0; i < markups.GetCount(); ++i) {
    QmMarkup* markup = markups.GetAt(i);
    ++counts.markups;
    // Tested before Tessellate, so an existing drawing is kept. A call that returns 0 but leaves
    // no drawing counts as failed, which guarantees that the pointer passed to CountEntities is
    // not null.
    if (markup->m_pTessellation) {
      ++counts.carried;
    } else if (markup->Tessellate(parameters, false) == 0 && markup->m_pTessellation) {
      ++counts.tessellated;
    } else {
      ++counts.failed;
      continue;
    }
    CountEntities(*markup->m_pTessellation, counts);
  }
  std::printf("Markups: %u, %u tessellated by the kernel, %u carrying their drawing, %u not drawn; "
              "%llu triangles, %llu polylines\n",
              counts.markups, counts.tessellated, counts.carried, counts.failed,
              static_cast<unsigned long long>(counts.triangles), static_cast<unsigned long long>(counts.polylines));
}

}  // namespace qmdemo
