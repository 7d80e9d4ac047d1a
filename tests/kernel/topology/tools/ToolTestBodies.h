#pragma once
// Small bodies for the kernel-tool tests: faces given as a surface, a
// shell orientation and one loop of (edge, co-edge orientation), the
// co-edges of one edge joined into its ring; UV curves where given (one
// per co-edge, running with it).
#include <map>
#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace tooltest {

struct FaceUse {
  QmgCountedPtr<QmgSurface> surface;
  uint8_t orientation;
  std::vector<std::pair<QmEdge*, uint8_t>> loop;
  std::vector<QmgCountedPtr<QmgCurve>> uvCurves = {};
};

inline QmBrepData* BodyOf(const std::vector<FaceUse>& faces) {
  QmCstPtr<QmShell> shell(new QmShell(0));
  std::map<QmEdge*, QmCoEdge*> first;
  for (const FaceUse& use : faces) {
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (size_t k = 0; k < use.loop.size(); ++k) {
      const auto& [edge, orientation] = use.loop[k];
      QmgCurve* uv = k < use.uvCurves.size() ? use.uvCurves[k].Get() : nullptr;
      QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(orientation, nullptr, uv, 1, edge));
      if (auto found = first.find(edge); found != first.end())
        found->second->SetNeighbour(coEdge.Get());
      else
        first.emplace(edge, coEdge.Get());
      loop->AddCoEdge(coEdge.Get());
    }
    QmCstPtr<QmFace> face(new QmFace(use.surface.Get(), 1, 0, QmgDomain(), 0.0));
    face->AddLoop(loop);
    shell->AddFace(face, use.orientation);
  }
  return CreateSampleBodyFromShell(*shell);
}

inline QmCstPtr<QmEdge> Line(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateSegmentCurve(a, b, 3, &curve);
  return QmCstPtr<QmEdge>(new QmEdge(new QmUniqueVertex(a, 0.0), new QmUniqueVertex(b, 0.0), curve.Get(),
                                     QmgInterval(), 0.0));
}

inline QmgCountedPtr<QmgSurface> Plane(const QmgVector3d& x, const QmgVector3d& y) {
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(SampleFrame(QmgVector3d(0, 0, 0), x, y), &plane);
  return plane;
}

}  // namespace tooltest
