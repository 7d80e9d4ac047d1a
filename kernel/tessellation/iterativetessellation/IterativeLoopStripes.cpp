/*
 * Turns a face's loops into stripes of coordinate offsets in the output record, reading the edge
 * chains that the tessellation context already holds. The chains must therefore be filled before
 * this runs; nothing here computes a point.
 */
#include "tessellation/iterativetessellation/IterativeLoopStripes.h"

#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

void AppendIterativeLoopStripes(const IterativeTessContext& context, const QmFace& face, QmSolidFaceTessData& out) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    QmCstPtr<QmArrayOfStripes> stripes(new QmArrayOfStripes());
    const uint32_t n = loop->GetCoEdgeCount();
    const bool forward = loop->GetOrientation() != 0;
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t c = forward ? k : (2 * n - 1 - k) % n;
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      // A co-edge without an edge gets no stripe, whereas an edge without a record in the context
      // still gets an empty one.
      if (coEdge == nullptr || coEdge->GetEdge() == nullptr) continue;
      const auto it = context.edgeOf.find(coEdge->GetEdge());
      QmCstPtr<QmStripe> stripe(new QmStripe());
      if (it != context.edgeOf.end()) {
        for (const IterativeEdgePoint& p : it->second->points) {
          // The offset is stored as an int: 715827882 x 3 = 2147483646 still fits, and a larger
          // index is dropped.
          if (p.point >= context.points.size() || p.point > 0x7FFFFFFFu / 3u) continue;
          stripe->m_aIndexes.Append(static_cast<int>(3u * p.point));
          stripe->m_aParameters.Append(0.0);
          stripe->m_aParameters.Append(0.0);
        }
      }
      stripe->m_uiLength = stripe->m_aIndexes.GetCount();
      if (coEdge->GetOrientation() == 0) stripe->Reverse();
      stripes->Add(stripe.Get());
    }
    out.AddLoop(stripes.Get());
    out.m_aLoopFlags.Append(1);
  }
}
