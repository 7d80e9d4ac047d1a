// The healing tools on real parts and on broken sample bodies (see
// RealPartHealing.h). Each row builds its body afresh, so that no tool sees
// what another changed, and measures it before and after the tool.
#include "RealPartHealing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "QmSampleBodies.h"
#include "RealPartBody.h"
#include "core/QmCstPtr.h"
#include "core/QmHandOut.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmAdaptTolerancesToEdgeLengths.h"
#include "topology/tools/QmCheckUVCurves.h"
#include "topology/tools/QmCorrectUVCurves.h"
#include "topology/tools/QmEdgeSplit.h"
#include "topology/tools/QmNormalizeSurfaceDefinitions.h"
#include "topology/tools/QmRecomputeOrientations.h"
#include "topology/tools/QmReduceToleranceBelowEdgeLengths.h"
#include "topology/tools/QmRemoveDegenerateEdges.h"
#include "topology/tools/QmSeparateTouchingLoops.h"
#include "topology/tools/QmShortEdgeRepair.h"
#include "topology/tools/QmSmallEdgeCollapse.h"
#include "topology/tools/QmVertexToleranceReduction.h"

namespace realparts {

namespace {

constexpr int kSamplesPerEdge = 16;
constexpr int kSamplesPerCoEdge = 8;

std::vector<QmEdge*> Edges(QmBrepData& body) {
  QmTArray<QmEdge*> edges;
  if (body.GetTopoContext() != nullptr) body.GetTopoContext()->CollectEdgePointers(edges, &body, nullptr);
  return std::vector<QmEdge*>(edges.GetData(), edges.GetData() + edges.GetCount());
}

// The edge's interval on its curve (the curve's own when the edge has
// none); false without a curve or a finite interval.
bool EdgeRange(const QmEdge& edge, QmgInterval& interval) {
  const QmgCurve* curve = edge.GetCurve();
  if (curve == nullptr) return false;
  interval = edge.GetInterval();
  if (interval.IsEmpty()) interval = curve->GetInterval();
  return std::isfinite(interval.m_dMin) && std::isfinite(interval.m_dMax);
}

// The points measured of an edge: its vertices and points along its curve.
std::vector<QmgVector3d> EdgePoints(const QmEdge& edge) {
  std::vector<QmgVector3d> points;
  for (const QmVertex* v : {edge.GetStartVertex(), edge.GetEndVertex()}) {
    QmgVector3d p;
    if (v != nullptr) points.push_back(v->GetPoint(p));
  }
  QmgInterval interval;
  if (EdgeRange(edge, interval))
    for (int k = 0; k <= kSamplesPerEdge; ++k) {
      QmgVector3d p;
      const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / kSamplesPerEdge;
      if (edge.GetCurve()->EvaluatePoint(t, &p) == 0) points.push_back(p);
    }
  return points;
}

// The distance from the point to the edge: to its curve over its interval,
// or to its vertices without one.
double EdgeDistance(const QmgVector3d& p, const QmEdge& edge) {
  QmgInterval interval;
  if (EdgeRange(edge, interval)) {
    QmgArray<QmgCurvePointResult> feet;
    if (edge.GetCurve()->Project(&interval, p, true, nullptr, nullptr, 0, &feet) == 0 && feet.Count() != 0)
      return feet[0].m_dValue;
  }
  double best = HUGE_VAL;
  for (const QmVertex* v : {edge.GetStartVertex(), edge.GetEndVertex()}) {
    QmgVector3d q;
    if (v != nullptr) best = std::min(best, std::sqrt((p - v->GetPoint(q)).SquaredLength()));
  }
  return best;
}

// The edges of a body, each with the box of its points grown by the
// tolerance and the widest step between its points (a curve bulges out of
// its points' box by less).
struct EdgeIndex {
  std::vector<const QmEdge*> edges;
  std::vector<QmgBox> boxes;

  EdgeIndex(QmBrepData& body, double grow) {
    for (const QmEdge* edge : Edges(body)) {
      const std::vector<QmgVector3d> points = EdgePoints(*edge);
      if (points.empty()) continue;
      QmgBox box(points[0].m_dX, points[0].m_dY, points[0].m_dZ, points[0].m_dX, points[0].m_dY, points[0].m_dZ);
      double step = 0.0;
      for (size_t i = 0; i < points.size(); ++i) {
        const QmgVector3d& p = points[i];
        box.m_min = QmgVector3d(std::min(box.m_min.m_dX, p.m_dX), std::min(box.m_min.m_dY, p.m_dY),
                                std::min(box.m_min.m_dZ, p.m_dZ));
        box.m_max = QmgVector3d(std::max(box.m_max.m_dX, p.m_dX), std::max(box.m_max.m_dY, p.m_dY),
                                std::max(box.m_max.m_dZ, p.m_dZ));
        if (i > 2) step = std::max(step, std::sqrt((p - points[i - 1]).SquaredLength()));
      }
      const double g = grow + step;
      box.m_min = box.m_min - QmgVector3d(g, g, g);
      box.m_max = box.m_max + QmgVector3d(g, g, g);
      edges.push_back(edge);
      boxes.push_back(box);
    }
  }

  // The distance to the nearest edge whose box holds the point; infinite
  // when none does.
  double Nearest(const QmgVector3d& p) const {
    double best = HUGE_VAL;
    for (size_t e = 0; e < boxes.size(); ++e) {
      const QmgBox& b = boxes[e];
      if (p.m_dX < b.m_min.m_dX || p.m_dX > b.m_max.m_dX || p.m_dY < b.m_min.m_dY || p.m_dY > b.m_max.m_dY ||
          p.m_dZ < b.m_min.m_dZ || p.m_dZ > b.m_max.m_dZ)
        continue;
      best = std::min(best, EdgeDistance(p, *edges[e]));
    }
    return best;
  }
};

// The largest distance of the body's vertices and edge points from the
// reference's edges.
double EdgeShift(QmBrepData& body, const EdgeIndex& reference) {
  double largest = 0.0;
  for (const QmEdge* edge : Edges(body))
    for (const QmgVector3d& p : EdgePoints(*edge)) largest = std::max(largest, reference.Nearest(p));
  return largest;
}

// The largest distance of a co-edge's parameter curve, mapped onto its
// face's surface, from its own edge beyond the edge's tolerance (co-edges
// without either left out; 0 when every one keeps within it).
double UVGap(QmBrepData& body) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  body.GetCoEdges(coEdges, nullptr);
  double largest = 0.0;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* c = coEdges.GetAt(i);
    const QmgCurve* uv = c->GetUVCurve();
    QmFace* face = nullptr;
    QmgInterval range;
    if (uv == nullptr || c->GetEdge() == nullptr || !EdgeRange(*c->GetEdge(), range) || c->GetLoop() == nullptr ||
        c->GetLoop()->GetFace(&body, face) != 0 || face == nullptr || face->GetSurface() == nullptr)
      continue;
    const QmgInterval interval = uv->GetInterval();
    if (!std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax)) continue;
    for (int k = 0; k <= kSamplesPerCoEdge; ++k) {
      QmgVector3d q, p;
      const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / kSamplesPerCoEdge;
      if (uv->EvaluatePoint(t, &q) != 0 || face->GetSurface()->EvaluatePoint(QmgVector2d(q.m_dX, q.m_dY), &p) != 0)
        continue;
      largest = std::max(largest, EdgeDistance(p, *c->GetEdge()) - c->GetEdge()->GetTolerance());
    }
  }
  return largest;
}

// A body to heal, built afresh for every tool, with its name.
struct Subject {
  std::string name;
  std::function<QmBrepData*()> make;
};

// A healing tool: its name and the call with the tolerance it heals at
// (its status is printed: a tool may refuse a body, as long as it leaves it
// sound). The coarse rows heal at the coarse tolerance, the others at the
// body's own. A collapse at the body's own tolerance takes edges up to its
// threshold, `reach` body tolerances long, and may move their vertices so far.
struct Tool {
  const char* name;
  std::function<uint32_t(QmBrepModel&, QmBrepData&, double)> heal;
  bool coarse = false;
  double reach = 1.0;
};

const std::vector<Tool>& Tools() {
  using M = QmBrepModel;
  using B = QmBrepData;
  static const std::vector<Tool> tools = {
      {"small-edge collapse", [](M&, B& b, double) { return QmKernelTools::RemoveSmallEdges(&b, 1, 0.0, 0, 0.0); },
       false, 2.1},
      {"small-edge collapse coarse",
       [](M&, B& b, double t) { return QmKernelTools::RemoveSmallEdges(&b, 0, t, 0, 0.0); }, true},
      {"short-edge removal", [](M&, B& b, double) { return QmBrepDataTools::RemoveSmallEdges(&b, 0.0); }},
      {"short-edge removal coarse", [](M&, B& b, double t) { return QmBrepDataTools::RemoveSmallEdges(&b, t); }, true},
      {"short-edge repair", [](M&, B& b, double) { return QmBrepDataTools::RepairShortEdges(&b); }},
      {"degenerate edges", [](M&, B& b, double) { return QmKernelTools::RemoveDegenerateEdges(b, 0.0); }},
      {"degenerate edges coarse", [](M&, B& b, double t) { return QmKernelTools::RemoveDegenerateEdges(b, t); }, true},
      {"vertex tolerances", [](M&, B& b, double) { return QmKernelTools::SeparateEdgeVertexTolerances(&b); }},
      {"tolerances to edge lengths", [](M&, B& b, double) { return QmBrepDataTools::AdaptTolerancesToEdgeLengths(&b, 0.0); }},
      {"body tolerance below edges", [](M&, B& b, double) { return QmBrepDataTools::ReduceToleranceBelowEdgeLengths(&b); }},
      {"touching loops", [](M&, B& b, double) { return QmKernelTools::SeparateTouchingLoops(&b); }},
      {"UV check", [](M&, B& b, double) { return QmBrepDataTools::CheckUVCurves(&b); }},
      {"UV periods", [](M&, B& b, double) { return QmBrepDataTools::CorrectUVCurves(&b); }},
      {"orientations", [](M& m, B&, double) { return QmBrepDataTools::RecomputeOrientations(&m); }},
      {"surface definitions",
       [](M&, B& b, double) { return QmBrepDataTools::NormalizeSurfaceDefinitions(b, b.GetTolerance()); }},
  };
  return tools;
}

// Runs every tool on the subject and prints its rows; the rows that broke
// a check.
int CheckSubject(const Subject& subject, double coarse) {
  int broken = 0;
  for (const Tool& tool : Tools()) {
    QmCstPtr<QmBrepData> body(subject.make());
    if (!body) {
      std::printf("    %-26s %-27s the body cannot be built\n", subject.name.c_str(), tool.name);
      ++broken;
      continue;
    }
    QmBrepModel* made = nullptr;
    if (QmBrepModel::Create(body.Get(), 0, made) != 0 || made == nullptr) {
      std::printf("    %-26s %-27s no model\n", subject.name.c_str(), tool.name);
      ++broken;
      continue;
    }
    QmCstPtr<QmBrepModel> model(made);
    // The same body once more, left as it is, to measure against.
    QmCstPtr<QmBrepData> reference(subject.make());
    if (!reference) {
      std::printf("    %-26s %-27s the body cannot be built twice\n", subject.name.c_str(), tool.name);
      ++broken;
      continue;
    }
    // A coarse collapse moves the vertices of an edge it takes by its
    // length at most: 2.1 coarse tolerances.
    const double tolerance = std::max(body->GetTolerance(), tool.coarse ? 2.1 * coarse : 1e-9);
    const uint32_t checkBefore = body->CheckConsistency(0, nullptr);
    const uint32_t facesBefore = body->CountFaces();
    const size_t edgesBefore = Edges(*body).size();
    const double gapBefore = UVGap(*body);
    const EdgeIndex before(*reference, tolerance);
    const uint32_t status = tool.heal(*model, *model->GetBrepData(), coarse);
    QmBrepData& healed = *model->GetBrepData();
    const uint32_t checkAfter = healed.CheckConsistency(0, nullptr);
    const uint32_t facesAfter = healed.CountFaces();
    const size_t edgesAfter = Edges(healed).size();
    const double shift = EdgeShift(healed, before);
    const double gapAfter = UVGap(healed);
    const bool checkKept = checkBefore != 0 || checkAfter == 0;
    const bool facesKept = facesAfter >= facesBefore;
    const double reach = tool.coarse ? tolerance : tool.reach * tolerance;
    const bool shiftKept = shift <= reach;
    const bool gapKept = gapAfter <= std::max(gapBefore, tolerance) * (1.0 + 1e-9);
    const bool ok = checkKept && facesKept && shiftKept && gapKept;
    std::printf("    %-26s %-27s status %10d  check %2u -> %-2u faces %4u -> %-4u edges %4zu -> %-4zu moved %8.2g, UV "
                "off beyond edge tolerances %8.2g -> %-8.2g (tolerance %.2g, moves up to %.2g)%s\n",
                subject.name.c_str(), tool.name, static_cast<int32_t>(status), checkBefore, checkAfter, facesBefore,
                facesAfter, edgesBefore, edgesAfter, shift, gapBefore, gapAfter, tolerance, reach, ok ? "" : "  FAILED");
    if (!ok) ++broken;
  }
  return broken;
}

// The cube with its edge from (0, 0, 0) to (1, 0, 0) cut 1e-6 from its
// start: an edge far below the tolerance.
QmBrepData* CubeWithSmallEdge() {
  QmBrepData* cube = CreateSampleUnitCube();
  if (cube == nullptr) return nullptr;
  QmCstPtr<QmBrepData> held(cube);
  for (QmEdge* edge : Edges(*cube)) {
    QmgVector3d a, b;
    edge->GetStartVertex()->GetPoint(a);
    edge->GetEndVertex()->GetPoint(b);
    if (a.SquaredLength() != 0.0 || (b - QmgVector3d(1, 0, 0)).SquaredLength() != 0.0) continue;
    QmgInterval interval = edge->GetInterval();
    if (interval.IsEmpty() && edge->GetCurve() != nullptr) interval = edge->GetCurve()->GetInterval();
    const double t = interval.m_dMin + 1e-6 * (interval.m_dMax - interval.m_dMin);
    if (QmKernelTools::SplitEdge(cube->GetTopoContext(), edge, &t, nullptr, nullptr, false) != 0) return nullptr;
    cube->ClearEdgeCoEdgeMap();
    break;
  }
  return QmHandOut(held);
}

}  // namespace

int CheckPartHealing(const Part& part, double coarse) {
  std::printf("  %s healed (each tool on a fresh build, the coarse rows at %.3g):\n", part.name.c_str(), coarse);
  return CheckSubject({part.name,
                       [&part]() {
                         std::string why;
                         return BuildBody(part, why);
                       }},
                      coarse);
}

int CheckBrokenBodyHealing() {
  std::printf("  the broken sample bodies healed (the coarse rows at 0.001):\n");
  const std::vector<Subject> subjects = {
      {"cube", &CreateSampleUnitCube},
      {"cube, small edge", &CubeWithSmallEdge},
      {"cube, cut corner", [] { return CreateSampleCubeWithCutCorner(0.05); }},
      {"cube, face reversed",
       [] {
         QmBrepData* cube = CreateSampleUnitCube();
         if (cube == nullptr) return cube;
         QmShell* shell = cube->GetConnexArray().m_pData[0]->GetShell(0);
         shell->SetFace(0, QmCstPtr<QmFace>(shell->GetFace(0)), static_cast<uint8_t>(1 - shell->GetFaceOrientation(0)));
         return cube;
       }},
      {"face with a hole, tol 1.5",
       [] {
         QmBrepData* face = CreateSampleFaceWithHole();
         if (face == nullptr) return face;
         QmCstPtr<QmBrepData> held(face);
         for (QmEdge* edge : Edges(*face))
           for (QmVertex* v : {edge->GetStartVertex(), edge->GetEndVertex()}) {
             QmgVector3d p;
             if ((v->GetPoint(p) - QmgVector3d(1, 1, 0)).SquaredLength() == 0.0)
               static_cast<QmUniqueVertex*>(v)->SetTolerance(1.5);
           }
         return QmHandOut(held);
       }},
      {"cylinder", &CreateSampleCylinder},
      {"sphere", &CreateSampleSphere},
      {"torus", &CreateSampleTorus},
      {"open box", &CreateSampleOpenShell},
      {"tube", [] { return CreateSampleTube(2.0, 1.0, 3.0, false); }},
      {"tube with seams", [] { return CreateSampleTube(2.0, 1.0, 3.0, true); }},
      {"trimmed patch", &CreateSampleTrimmedPatch},
  };
  int broken = 0;
  for (const Subject& s : subjects) broken += CheckSubject(s, 1e-3);
  return broken;
}

}  // namespace realparts
