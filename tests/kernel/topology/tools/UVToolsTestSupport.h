#pragma once
// Fixtures of the UV-curve tool tests: sample bodies held counted, their
// faces found by surface kind, UV curves moved or broken on purpose, and
// the facts a repair must keep (the 3D images of every UV curve, the
// vertices) or restore (loops continuous in UV, UV boxes in the domain).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace uvtest {

using Body = QmCstPtr<QmBrepData>;

inline QmFace* FaceOfKind(QmBrepData& body, uint32_t kind) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i]->GetSurface() != nullptr && faces[i]->GetSurface()->GetType() == kind) return faces[i];
  return nullptr;
}

inline QmgDomain SurfaceDomain(const QmFace& face) { return face.GetSurface()->GetDomain(); }
inline double PeriodU(const QmFace& face) {
  const QmgDomain d = SurfaceDomain(face);
  return d.m_max.m_dX - d.m_min.m_dX;
}
inline double PeriodV(const QmFace& face) {
  const QmgDomain d = SurfaceDomain(face);
  return d.m_max.m_dY - d.m_min.m_dY;
}

// Applies the map (u, v) -> (su u + ou, sv v + ov) to the co-edge's UV
// curve (a moved copy replaces it).
inline void MapUV(QmCoEdge& coEdge, double ou, double ov, double su = 1.0, double sv = 1.0) {
  QmCstPtr<QmgCurve> moved(coEdge.GetUVCurve()->Clone());
  QmgAxis2Placement shift;
  shift.m_origin = QmgVector3d(ou, ov, 0.0);
  const QmgVector3d scale(su, sv, 1.0);
  ASSERT_EQ(moved->Transform(shift, (su != 1.0 || sv != 1.0) ? &scale : nullptr), 0u);
  coEdge.SetUVCurve(moved.Get());
}

inline void ShiftUV(QmFace& face, uint32_t loop, uint32_t coEdge, double du, double dv) {
  MapUV(*face.GetLoop(loop)->GetCoEdge(coEdge), du, dv);
}

// The UV curve's points become NaN (a placement no operation accepts).
inline void PoisonUV(QmCoEdge& coEdge) {
  QmCstPtr<QmgCurve> poisoned(coEdge.GetUVCurve()->Clone());
  poisoned->m_placement.m_origin = QmgVector3d(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
  poisoned->m_bHasPlacement = true;
  coEdge.SetUVCurve(poisoned.Get());
}

inline QmgVector2d UVAt(const QmgCurve& curve, double f) {
  const QmgInterval iv = curve.GetInterval();
  QmgVector3d p;
  curve.EvaluatePoint(iv.m_dMin + f * (iv.m_dMax - iv.m_dMin), &p);
  return QmgVector2d(p.m_dX, p.m_dY);
}

// UV and 3D samples of every co-edge's UV curve (on its face's surface),
// in walk order.
struct Samples {
  std::vector<QmgVector2d> uv;
  std::vector<QmgVector3d> space;
};

inline Samples Sample(QmBrepData& body) {
  Samples s;
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t f = 0; f < faces.GetCount(); ++f)
    for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = faces[f]->GetLoop(l);
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        const QmgCurve* uv = loop->GetCoEdge(c)->GetUVCurve();
        if (uv == nullptr) continue;
        for (double t : {0.0, 0.3, 0.5, 0.8, 1.0}) {
          const QmgVector2d p = UVAt(*uv, t);
          QmgVector3d q;
          faces[f]->GetSurface()->Evaluate(p, &q);
          s.uv.push_back(p);
          s.space.push_back(q);
        }
      }
    }
  return s;
}

inline double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }
inline double Distance(const QmgVector2d& a, const QmgVector2d& b) {
  return std::hypot(a.m_dX - b.m_dX, a.m_dY - b.m_dY);
}

// The same 3D images of every UV curve (the repair moved UV curves only by
// whole periods, or not at all).
inline void ExpectSameImages(const Samples& a, const Samples& b, double tolerance = 1e-9) {
  ASSERT_EQ(a.space.size(), b.space.size());
  for (size_t i = 0; i < a.space.size(); ++i) EXPECT_LE(Distance(a.space[i], b.space[i]), tolerance) << "sample " << i;
}

inline void ExpectSameUV(const Samples& a, const Samples& b, double tolerance = 1e-9) {
  ASSERT_EQ(a.uv.size(), b.uv.size());
  for (size_t i = 0; i < a.uv.size(); ++i) EXPECT_LE(Distance(a.uv[i], b.uv[i]), tolerance) << "sample " << i;
}

// The kernel's closure test of a loop with no period allowed: the loop is
// continuous in UV itself.
inline bool LoopContinuousInUV(const QmLoop& loop) {
  bool closed = false;
  const double none = 1e12;
  if (loop.CheckUVClosure(closed, &none, &none, nullptr, nullptr, nullptr) != 0) return false;
  return closed;
}

// Every loop of the face continuous in UV and every UV curve's box in the
// surface domain.
inline bool FaceUVSound(const QmFace& face) {
  const QmgDomain d = SurfaceDomain(face);
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop->IsVertexLoop()) continue;
    if (!LoopContinuousInUV(*loop)) return false;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      QmgBox box;
      const QmgCurve* uv = loop->GetCoEdge(c)->GetUVCurve();
      const QmgInterval iv = uv->GetInterval();
      if (uv->GetBox(&iv, &box) != 0) return false;
      const double e = 1e-9;
      if (box.m_min.m_dX < d.m_min.m_dX - e || box.m_max.m_dX > d.m_max.m_dX + e || box.m_min.m_dY < d.m_min.m_dY - e ||
          box.m_max.m_dY > d.m_max.m_dY + e)
        return false;
    }
  }
  return true;
}

// The kernel's consistency check of the body (orientations, vertices,
// curve ends within the vertex tolerances): a repair keeps what it says.
inline uint32_t Consistency(QmBrepData& body) { return body.CheckConsistency(0, nullptr); }

inline QmCstPtr<QmgCurve> LineUV(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

}  // namespace uvtest
