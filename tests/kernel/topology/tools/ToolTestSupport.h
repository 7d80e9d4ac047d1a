#pragma once
// Helpers of the context and trimming tool tests: the faces of a body,
// UV-curve edits that build small fixtures out of the sample bodies, and
// the topology checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace tooltest {

inline std::vector<QmFace*> Faces(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  std::vector<QmFace*> out;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) out.push_back(faces[i]);
  return out;
}

// Every UV curve of the face moved by (du, dv) after scaling by (su, sv).
inline void MoveUVCurves(QmFace& face, double du, double dv, double su = 1.0, double sv = 1.0) {
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(du, dv, 0.0);
  const QmgVector3d scale(su, sv, 1.0);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (QmgCurve* uv = coEdges[i]->GetUVCurve()) {
      ASSERT_EQ(uv->Transform(placement, &scale), 0u);
    }
}

// The box of the face's UV curves.
inline QmgDomain UVCurvesBox(const QmFace& face) {
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  QmgBox all;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (const QmgCurve* uv = coEdges[i]->GetUVCurve()) {
      QmgBox b;
      if (uv->ComputeBox(nullptr, &b) != 0) continue;
      if (all.IsValid())
        all.Extend(b);
      else
        all = b;
    }
  return QmgDomain(all.m_min.m_dX, all.m_min.m_dY, all.m_max.m_dX, all.m_max.m_dY);
}

inline void ExpectNearDomain(const QmgDomain& a, const QmgDomain& b, double tolerance, const char* what = "") {
  EXPECT_NEAR(a.m_min.m_dX, b.m_min.m_dX, tolerance) << what;
  EXPECT_NEAR(a.m_min.m_dY, b.m_min.m_dY, tolerance) << what;
  EXPECT_NEAR(a.m_max.m_dX, b.m_max.m_dX, tolerance) << what;
  EXPECT_NEAR(a.m_max.m_dY, b.m_max.m_dY, tolerance) << what;
}

// The 3D points of the face's UV curves at five parameters each, on the
// face's surface.
inline std::vector<QmgVector3d> BoundaryPoints(const QmFace& face) {
  std::vector<QmgVector3d> points;
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmgCurve* uv = coEdges[i]->GetUVCurve();
    if (uv == nullptr) continue;
    const QmgInterval range = uv->GetInterval();
    for (int k = 0; k <= 4; ++k) {
      QmgVector3d p, q;
      EXPECT_EQ(uv->EvaluatePoint(range.m_dMin + k / 4.0 * (range.m_dMax - range.m_dMin), &p), 0u);
      EXPECT_EQ(face.GetSurface()->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &q), 0u);
      points.push_back(q);
    }
  }
  return points;
}

inline void ExpectSamePoints(const std::vector<QmgVector3d>& a, const std::vector<QmgVector3d>& b,
                             double tolerance = 1e-9) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_LT(std::sqrt((a[i] - b[i]).SquaredLength()), tolerance) << i;
}

// The body passes the topology checks, and every loop refers to its
// face's surface.
inline void ExpectValid(QmBrepData& body) {
  QmConsistencyReport report;
  EXPECT_EQ(body.CheckConsistency(0, &report), 0u);
  EXPECT_EQ(report.GetCount(), 0u);
  for (QmFace* face : Faces(body))
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) EXPECT_EQ(face->GetLoop(l)->GetSurface(), face->GetSurface());
}

}  // namespace tooltest
