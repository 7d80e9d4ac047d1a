// The outer loop of a face on a closed or periodic surface: a loop along
// the boundary of the surface's parameter domain with four straight UV
// sides (bottom, right, top, left), the two sides that meet on a seam
// sharing one edge, sides that collapse to a pole left out, and the point
// loops of the face that sit on the remaining corners taken over.
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmTopoCheckSupport.h"

using namespace qm::topocheck;

namespace {

const char16_t kSource[] = u"topology/outerloop";

// Corners of the domain as fractions of its width and height, in the order
// of the sides.
constexpr double kCorners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};

QmgVector3d CornerOf(const QmgDomain& domain, int k) {
  const double width = domain.m_max.m_dX - domain.m_min.m_dX;
  const double height = domain.m_max.m_dY - domain.m_min.m_dY;
  return {domain.m_min.m_dX + kCorners[k][0] * width, domain.m_min.m_dY + kCorners[k][1] * height, 0.0};
}

bool MapUV(const QmgSurface& surface, const QmgCurve& uvCurve, double parameter, QmgVector3d& out) {
  QmgVector3d uv;
  if (uvCurve.EvaluatePoint(parameter, &uv, kQmgCurveEvaluationTolerance) != 0) return false;
  return surface.Evaluate(QmgVector2d(uv.m_dX, uv.m_dY), &out) == 0;
}

}  // namespace

uint32_t QmFace::ComputeOuterLoop(bool plainLoop, QmTArray<uint32_t>* removedLoops) {
  QmgSurface* surface = GetSurface();
  if (surface == nullptr) return Traced(200, kSource, __LINE__);
  const QmgDomain domain = surface->GetDomain();
  // The top side lies on the bottom one when the surface closes in v, the
  // left side on the right one when it closes in u.
  const bool topOnBottom = surface->IsClosedInDirection(false, 0);
  const bool leftOnRight = surface->IsClosedInDirection(true, 0);

  QmCstPtr<QmLoop> loop(plainLoop ? new QmLoop(1) : new QmOuterLoop(1));
  QmCstPtr<QmCoEdge> sides[4];
  for (auto& side : sides) {
    side = new QmCoEdge();
    side->SetOrientation(1);
  }
  sides[0]->SetEdge(new QmEdge());
  sides[1]->SetEdge(new QmEdge());
  if (topOnBottom) {
    sides[2]->SetNeighbour(sides[0].Get());
    sides[2]->SetEdge(sides[0]->GetEdge());
    sides[2]->SetOrientation(0);
  } else {
    sides[2]->SetEdge(new QmEdge());
  }
  if (leftOnRight) {
    sides[3]->SetNeighbour(sides[1].Get());
    sides[3]->SetEdge(sides[1]->GetEdge());
    sides[3]->SetOrientation(0);
  } else {
    sides[3]->SetEdge(new QmEdge());
  }
  for (int k = 0; k < 4; ++k) {
    QmgCountedPtr<QmgCurve> segment;
    const uint32_t status = QmKGeomCreateLineCurve(CornerOf(domain, k), CornerOf(domain, k + 1), 2, &segment);
    if (status != 0) return Traced(status, kSource, __LINE__);
    sides[k]->SetUVCurveAndOrientation(segment.Get(), 1);
    const uint32_t added = loop->AddCoEdge(sides[k].Get());
    if (added != 0) return Traced(added, kSource, __LINE__);
  }

  // Sides that collapse to one point (a pole) are left out; the others give
  // their start as the corner point.
  QmTArray<QmgVector3d> corners;
  for (uint32_t i = 0; i < loop->GetCoEdgeCount();) {
    QmCoEdge* side = loop->GetCoEdge(i);
    const QmgCurve* uvCurve = side->GetUVCurve();
    const QmgInterval interval = uvCurve->GetInterval();
    QmgVector3d first;
    QmgVector3d middle;
    QmgVector3d last;
    const bool mapped = MapUV(*surface, *uvCurve, interval.m_dMin, first) &&
                        MapUV(*surface, *uvCurve, (interval.m_dMin + interval.m_dMax) * 0.5, middle) &&
                        MapUV(*surface, *uvCurve, interval.m_dMax, last);
    if (mapped && (middle - first).SquaredLength() < 1e-12 && (last - first).SquaredLength() < 1e-12) {
      loop->RemoveChild(side);
      continue;
    }
    corners.Append(first);
    ++i;
  }

  // Point loops on the corners of a loop that lost a side join its edges.
  if (removedLoops != nullptr && loop->GetCoEdgeCount() < 4) {
    const uint32_t removedBefore = removedLoops->GetCount();
    for (uint32_t j = 0; j < GetNumberOfLoops();) {
      const QmLoop* candidate = Required(GetLoop(j));
      const QmEdge* pointEdge = candidate->GetCoEdgeCount() == 1 ? candidate->GetCoEdge(0)->GetEdge() : nullptr;
      QmVertex* vertex = pointEdge != nullptr ? pointEdge->GetStartVertex() : nullptr;
      // A point loop whose edge has no vertex has no point to match.
      if (vertex == nullptr || !candidate->IsVertexLoop()) {
        ++j;
        continue;
      }
      const QmgVector3d point = PointOf(*vertex);
      bool matched = false;
      for (uint32_t k = 0; k < corners.GetCount() && !matched; ++k) {
        if (!(Distance(point, corners[k]) < 1e-6)) continue;
        matched = true;
        // The index the loop had before this call: the loops removed so
        // far all stood before it.
        removedLoops->Append(j + (removedLoops->GetCount() - removedBefore));
        QmCoEdge* side = loop->GetCoEdge(k);
        // The corner is the side's start: the edge's start for a side that
        // runs along its edge, the edge's end for one that shares its edge
        // against it.
        if (side->GetOrientation() == 1)
          side->SetEdgeStartVertex(vertex);
        else
          side->SetEdgeEndVertex(vertex);
      }
      if (matched)
        RemoveChild(const_cast<QmLoop*>(candidate));
      else
        ++j;
    }
  }

  SetOuterLoopIndex(static_cast<int16_t>(GetNumberOfLoops()));
  AddLoop(loop);
  return 0;
}
