/*
 * Lowers a body's tolerance when it exceeds half the straight distance between the two end
 * vertices of some edge, so that tolerance balls at both ends stay apart. Edges are reached
 * through the loops of the faces, and one used by two faces is simply measured twice.
 */
#include "topology/tools/QmReduceToleranceBelowEdgeLengths.h"

#include <algorithm>
#include <cmath>

#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

uint32_t stReduce(QmBrepData& body) {
  const double tolerance = body.GetTolerance();
  double m = tolerance;
  QmTArray<QmFace*> faces;
  if (const uint32_t r = body.GetFaces(faces, nullptr); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (faces[i] == nullptr) continue;
    for (uint32_t l = 0; l < faces[i]->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = faces[i]->GetLoop(l);
      if (loop == nullptr || loop->IsVertexLoop()) continue;
      for (uint32_t k = 0; k < loop->GetCoEdges().GetCount(); ++k) {
        const QmCoEdge* coEdge = loop->GetCoEdge(k);
        const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
        if (edge == nullptr) continue;
        const QmVertex* a = edge->GetStartVertex();
        const QmVertex* b = edge->GetEndVertex();
        // An edge closed in one vertex has no end-to-end distance; counting it as 0 would pull the
        // tolerance down to nothing.
        if (a == nullptr || b == nullptr || a == b) continue;
        QmgVector3d pa, pb;
        a->GetPoint(pa);
        b->GetPoint(pb);
        m = std::min(m, 0.5 * std::sqrt((pa - pb).SquaredLength()));
      }
    }
  }
  // With a tolerance of 1e-3 and a shortest distance of 1e-3, m is 5e-4 and the body gets 4.75e-4,
  // a little under half.
  if (m < tolerance)
    if (const uint32_t r = body.SetTolerance(0.95 * m); r != 0) return QmToolTrace(r, kUnit, __LINE__);
  return 0;
}

}  // namespace

namespace QmBrepDataTools {

uint32_t ReduceToleranceBelowEdgeLengths(QmBrepData* body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    if (body == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
    return stReduce(*body);
  });
}

}  // namespace QmBrepDataTools
