#pragma once
// Helpers of the repair and conversion tests: what a body's geometry looks
// like as points (the images of the parameter curves on their faces, the
// edges' 3D curves), to compare before and after a repair, and the kernel's
// consistency check as one call.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmCreateFaceFromSurface.h"

namespace repairtest {

inline double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The consistency check of the body (0 when sound) and how many problems
// its report lists.
inline uint32_t CheckBody(QmBrepData& body, uint32_t* problems = nullptr) {
  QmConsistencyReport report;
  const uint32_t status = body.CheckConsistency(0, &report);
  if (problems != nullptr) *problems = report.GetCount();
  return status;
}

inline std::vector<QmFace*> FacesOf(QmBrepData& body) {
  QmCountedPtrArray<QmFace> faces;
  body.GetTopoContext()->CollectFaces(faces, &body, true);
  std::vector<QmFace*> out;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) out.push_back(faces.GetAt(i));
  return out;
}

// A body of one face on the surface bounded by the domain's rectangle, in
// a context of tolerance 1e-6.
inline QmCstPtr<QmBrepData> BodyOnDomain(QmgSurface& surface, const QmgDomain& domain) {
  QmCstPtr<QmFace> face(new QmFace(&surface, 1, 0, domain, 0.0));
  QmFace* given = face.Get();
  EXPECT_EQ(0u, QmBrepDataTools::CreateFaceFromSurface(surface, 1e-6, &given, 1));
  QmBrepData* made = nullptr;
  EXPECT_EQ(0u, CreateBrepDataFromFace(face.Get(), 1, nullptr, 12, made));
  QmCstPtr<QmBrepData> body(made);
  QmTopoContext& context = *body->GetTopoContext();
  const double values[4] = {context.GetGranularity(), 1e-6, context.GetSmallestFaceThickness(), context.GetScale()};
  context.SetTolerances(values);
  return body;
}

// The points of every parameter curve (at five fractions of its interval)
// on its face's surface, face by face, co-edge by co-edge.
inline std::vector<QmgVector3d> UVCurveImages(QmBrepData& body) {
  std::vector<QmgVector3d> points;
  for (QmFace* face : FacesOf(body)) {
    QmCountedPtrArray<QmCoEdge> coEdges;
    face->GetCoEdges(coEdges);
    for (uint32_t c = 0; c < coEdges.GetCount(); ++c) {
      const QmgCurve* uv = coEdges.GetAt(c)->GetUVCurve();
      if (uv == nullptr) continue;
      const QmgInterval i = uv->GetInterval();
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        QmgVector3d p, q;
        EXPECT_EQ(0u, uv->EvaluatePoint(i.m_dMin + f * (i.m_dMax - i.m_dMin), &p));
        EXPECT_EQ(0u, face->GetSurface()->Evaluate(QmgVector2d(p.m_dX, p.m_dY), &q));
        points.push_back(q);
      }
    }
  }
  return points;
}

inline void ExpectSamePoints(const std::vector<QmgVector3d>& before, const std::vector<QmgVector3d>& after,
                             double tolerance, const char* what) {
  ASSERT_EQ(before.size(), after.size()) << what;
  int wrong = 0;
  for (size_t i = 0; i < before.size(); ++i)
    if (!(Distance(before[i], after[i]) <= tolerance) && ++wrong <= 3)
      ADD_FAILURE() << what << ": point " << i << " moved by " << Distance(before[i], after[i]);
}

// The distance from the point to the curve over the interval (dense
// samples, then a local projection from the nearest).
inline double DistanceToCurve(const QmgCurve& curve, const QmgInterval& interval, const QmgVector3d& point) {
  double best = std::numeric_limits<double>::max(), bestT = interval.m_dMin;
  for (int k = 0; k <= 400; ++k) {
    const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 400.0;
    QmgVector3d p;
    if (curve.EvaluatePoint(t, &p) != 0) continue;
    if (Distance(p, point) < best) {
      best = Distance(p, point);
      bestT = t;
    }
  }
  bool converged = false;
  double t = bestT;
  if (curve.ProjectPointLocal(point, bestT, &interval, nullptr, &converged, &t) == 0 && converged) {
    QmgVector3d p;
    if (curve.EvaluatePoint(t, &p) == 0) best = std::min(best, Distance(p, point));
  }
  return best;
}

// The edges' curves and intervals as they are now, to compare a later form.
struct EdgeShapes {
  explicit EdgeShapes(QmBrepData& body) {
    QmCountedPtrArray<QmEdge> edges;
    body.GetTopoContext()->CollectEdges(edges, &body, nullptr);
    for (uint32_t i = 0; i < edges.GetCount(); ++i) {
      QmgCountedPtr<QmgCurve> copy;
      if (edges.GetAt(i)->GetCurve() != nullptr) {
        EXPECT_EQ(0u, edges.GetAt(i)->GetCurve()->Copy(&copy));
      }
      curves.push_back(copy);
      intervals.push_back(edges.GetAt(i)->GetInterval());
    }
  }
  // Every edge of the body, sampled over its interval, lies on its former
  // curve, and its ends are the former ends.
  void ExpectSameAs(QmBrepData& body, double tolerance) const {
    QmCountedPtrArray<QmEdge> edges;
    body.GetTopoContext()->CollectEdges(edges, &body, nullptr);
    ASSERT_EQ(curves.size(), edges.GetCount());
    for (uint32_t i = 0; i < edges.GetCount(); ++i) {
      const QmgCurve* now = edges.GetAt(i)->GetCurve();
      ASSERT_EQ(curves[i].Get() != nullptr, now != nullptr) << "edge " << i;
      if (now == nullptr) continue;
      const QmgInterval in = edges.GetAt(i)->GetInterval();
      for (double f : {0.0, 0.2, 0.5, 0.8, 1.0}) {
        QmgVector3d p;
        ASSERT_EQ(0u, now->EvaluatePoint(in.m_dMin + f * (in.m_dMax - in.m_dMin), &p));
        EXPECT_LE(DistanceToCurve(*curves[i], intervals[i], p), tolerance) << "edge " << i << " at " << f;
      }
      QmgVector3d a0, a1, b0, b1;
      ASSERT_EQ(0u, curves[i]->EvaluatePoint(intervals[i].m_dMin, &a0));
      ASSERT_EQ(0u, curves[i]->EvaluatePoint(intervals[i].m_dMax, &a1));
      ASSERT_EQ(0u, now->EvaluatePoint(in.m_dMin, &b0));
      ASSERT_EQ(0u, now->EvaluatePoint(in.m_dMax, &b1));
      EXPECT_LE(Distance(a0, b0), tolerance) << "start of edge " << i;
      EXPECT_LE(Distance(a1, b1), tolerance) << "end of edge " << i;
    }
  }
  std::vector<QmgCountedPtr<QmgCurve>> curves;
  std::vector<QmgInterval> intervals;
};

}  // namespace repairtest
