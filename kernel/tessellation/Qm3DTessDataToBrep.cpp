// A faceted B-rep of a 3D tessellation: one planar face per triangle, the
// edges and vertices shared between adjacent triangles by point index.
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmTessDataConversionParameter.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

// The index is that of a point's x among the floats, not a point number. The count is compared
// with the index first, so the subtraction after it cannot wrap below zero. With 9 floats, index 6
// passes (9 - 6 = 3) and index 7 fails.
QmgVector3d PointAt(const Qm3DTessData& t, uint32_t index) {
  const QmSharedFloatArray* holder = t.GetCoordinatesHolder();
  if (holder == nullptr || index >= holder->m_aValues.GetCount() || holder->m_aValues.GetCount() - index < 3)
    ThrowStrongAssertFailed();
  const QmTArray<float>& xyz = holder->m_aValues;
  return QmgVector3d(xyz[index], xyz[index + 1], xyz[index + 2]);
}

// The plane through a with the unit normal (b - a) x (c - a); false for a
// normal of squared length not above 1e-24.
bool MakeTrianglePlane(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c, float normal[3],
                       QmgCountedPtr<QmgSurface>& plane) {
  const QmgVector3d u = b - a;
  const QmgVector3d n = u.Cross(c - a);
  const double l2 = n.Dot(n);
  // Written as a negated "greater than" so that a NaN from bad coordinates is refused as well. The
  // length of n is twice the triangle's area: a right angle with legs of 1e-7 gives 1e-14, squared
  // 1e-28, and is refused.
  if (!(l2 > 1e-24)) return false;
  const double l = std::sqrt(l2);
  const QmgVector3d z = n * (1.0 / l);
  normal[0] = static_cast<float>(z.m_dX);
  normal[1] = static_cast<float>(z.m_dY);
  normal[2] = static_cast<float>(z.m_dZ);
  // Not zero here: a zero u would have made n zero, and the test above would have returned.
  const double lu = std::sqrt(u.Dot(u));
  QmgAxis2Placement frame;
  frame.m_origin = a;
  frame.m_xAxis = u * (1.0 / lu);
  frame.m_zAxis = z;
  // x lies along the edge a-b and is perpendicular to z by construction, so z cross x completes a
  // right-handed unit frame without another normalization.
  frame.m_yAxis = z.Cross(frame.m_xAxis);
  frame.Update();
  return QmgPlane::Create(frame, &plane) == 0 && plane.Get() != nullptr;
}

}  // namespace

// Builds the face in place and returns 0, or 0xFFFFFFFF on failure. A failed plane leaves the face
// without a loop; a failed coedge leaves it with a loop holding the coedges made so far, which the
// caller has to withdraw from the parameter.
uint32_t Qm3DTessData::MakeTriangleFace(uint32_t a, uint32_t b, uint32_t c, QmFace& face, uint8_t& orientation,
                                        QmTessDataConversionParameter& parameter) const {
  const QmgVector3d points[3] = {PointAt(*this, a), PointAt(*this, b), PointAt(*this, c)};
  const uint32_t indexes[3] = {a, b, c};
  float normal[3];
  QmgCountedPtr<QmgSurface> plane;
  if (!MakeTrianglePlane(points[0], points[1], points[2], normal, plane)) return 0xFFFFFFFFu;
  face.SetSurface(plane.Get());
  // The plane's normal comes from the same order a, b, c that the loop follows, so the orientation
  // is the same for every triangle.
  orientation = 1;
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  face.AddLoop(loop);
  face.SetOuterLoopIndex(0);
  for (int k = 0; k < 3; ++k) {
    // The modulo closes the loop: the edges run a-b, b-c and then, for k = 2, c-a.
    const int next = (k + 1) % 3;
    // The point indexes go along with the positions because edges and vertices are shared by
    // index. This works only while one parameter object serves all the triangles of the body.
    QmCstPtr<QmCoEdge> coEdge = parameter.MakeCoEdgeEdge(indexes[k], indexes[next], points[k], points[next]);
    if (!coEdge) return 0xFFFFFFFFu;
    loop->AddCoEdge(coEdge.Get());
  }
  return 0;
}

uint32_t Qm3DTessData::ConvertToBrepData(QmBrepData*& out) const {
  out = nullptr;
  QmCstPtr<QmTopoContext> context;
  QmTopoContext::CreateFrom(nullptr, context);
  // Only the second tolerance is replaced, by 1e-4; the other three are read back from the context
  // so that setting all four leaves them as they were.
  const double tolerances[4] = {context->GetGranularity(), 1e-4, context->GetSmallestFaceThickness(),
                                context->GetScale()};
  context->SetTolerances(tolerances);
  QmBrepData* created = nullptr;
  QmBrepData::Create(context.Get(), 0, created);
  QmCstPtr<QmBrepData> body(created);
  QmCstPtr<QmConnex> connex(new QmConnex());
  body->AddConnex(connex);
  QmCstPtr<QmShell> shell(new QmShell(0));
  connex->AddShell(shell);

  QmTessDataConversionParameter parameter;
  parameter.ReservePoints(GetNumberOfCoordinates() / 3);
  shell->Reserve(GetNumberOfTriangles());
  for (uint32_t f = 0; f < m_uiFaceRecordCount && m_pFaceRecords != nullptr; ++f) {
    const QmFaceTessData& record = m_pFaceRecords[f];
    // The record's first style stands for all its triangles.
    const uint16_t style = record.m_aStyles.GetCount() != 0 ? record.m_aStyles[0] : QmFaceTessData::kNoStyle;
    qmtess::ForEachPrimitive(record, [&](const qmtess::FacePrimitive& p) {
      // Summed in 64 bits, so that a large start plus an entry cannot wrap round and pass the
      // range check below.
      const uint64_t base = uint64_t{record.m_uiStartTriangulated} + p.firstEntry;
      auto at = [&](uint64_t entry) -> uint32_t {
        const uint64_t i = base + entry;
        if (i >= m_aTriangulatedIndexes.GetCount()) ThrowStrongAssertFailed();
        return m_aTriangulatedIndexes[static_cast<uint32_t>(i)];
      };
      qmtess::ForEachTriangleOfPrimitive(p, [&](uint32_t va, uint32_t vb, uint32_t vc) {
        const uint32_t a = at(p.PointEntry(va)), b = at(p.PointEntry(vb)), c = at(p.PointEntry(vc));
        // A repeated point index would give an edge from a point to itself. Such triangles are
        // dropped before a face or any coedge is made, so there is nothing to undo.
        if (a == b || b == c || a == c) return;
        QmCstPtr<QmFace> face(new QmFace());
        uint8_t orientation = 1;
        if (MakeTriangleFace(a, b, c, *face, orientation, parameter) != 0) {
          // The parameter outlives this dropped face and goes on to serve later triangles, so the
          // coedges already made for the face are withdrawn from it. After a failed plane there
          // are no loops and this does nothing.
          for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
            const QmLoop* loop = face->GetLoop(l);
            for (uint32_t e = 0; loop != nullptr && e < loop->GetCoEdgeCount(); ++e)
              parameter.WithdrawCoEdge(loop->GetCoEdge(e));
          }
          return;
        }
        auto* graphics = new QmGraphics();
        graphics->m_usStyle = style;
        graphics->m_usBehaviour = 1;
        face->SetGraphics(graphics);
        shell->AddFace(face, orientation);
      });
      return true;
    });
  }
  // Done once after the last face, since whether the shell is closed depends on all of them
  // together.
  shell->UpdateClosedFlag();
  // The result is handed over only here; if an index check throws earlier, out is still null. A
  // tessellation without usable triangles still gives a body with one connex and an empty shell.
  out = QmHandOut(body);
  return 0;
}
