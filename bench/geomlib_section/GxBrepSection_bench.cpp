// Plane sections of closed B-reps of the NURBS library: the block, the
// cylinder and the two spheres of SectionData.h, each cut by its planes. The
// bodies are built once, outside the timed loop, and every call sections
// one of them into new kernel curves and releases them (calls per second
// in the items_per_second counter); the bodies' evaluation caches stay
// warm across calls, as the peer's shapes keep their geometry. With Open
// CASCADE installed the same sections are made by BRepAlgoAPI_Section in
// the same run (occt/OcctSection.cc), both sides' curve counts, closed
// loops and lengths compared first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "SectionData.h"
#include "geomlib/base/GxMapPtrToPtr.h"
#include "geomlib/section/SectionGxBrepFaces.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgCurve.h"
#include "../../tests/kernel/geomlib/section/GxSectionTestBodies.h"

using namespace sectionbench;

namespace {

constexpr double kTolerance = 1e-6;
constexpr double kAngle = 0.17453292519943295;

struct Bodies {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxBrep* block = gxsection::BuildNumberedBlock(context.get(), 1, 2, 3);
  GxBrep* cylinder = gxsection::BuildCylinder(context.get());
  GxBrep* sphere = gxsection::BuildSphere(context.get());
  GxBrep* splineSphere = gxsection::BuildSplineSphere(context.get());
  ~Bodies() {
    delete block;
    delete cylinder;
    delete sphere;
    delete splineSphere;
  }
  GxBrep* Of(Body body) const {
    return body == Body::Block ? block : body == Body::Cylinder ? cylinder : body == Body::Sphere ? sphere : splineSphere;
  }
};

const Bodies& TheBodies() {
  static const Bodies bodies;
  return bodies;
}

// Sections the case's body; the curves go to curves (the caller releases
// them).
bool Cut(const Case& c, QmgArray<QmgCurve*>& curves) {
  const double* n = c.normal;
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  GxMapPtrToPtr ids;
  const Bodies& bodies = TheBodies();
  return SectionGxBrepFaces(*bodies.Of(c.body), bodies.context.get(), {c.point[0], c.point[1], c.point[2]},
                            {n[0] / length, n[1] / length, n[2] / length}, kTolerance, kAngle, ids,
                            curves) == kGxSuccess;
}

void Release(QmgArray<QmgCurve*>& curves) {
  for (uint32_t k = 0; k < curves.Count(); ++k) QmgCountedObject::Release(curves[k]);
  curves.SetSize(0);
}

void BM_Section(benchmark::State& state, const Case& c) {
  QmgArray<QmgCurve*> curves;
  for (auto _ : state) {
    if (!Cut(c, curves)) {
      state.SkipWithError("the section failed");
      break;
    }
    benchmark::DoNotOptimize(curves.Count());
    Release(curves);
  }
  Release(curves);
  curves.Clear();
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

Section OurSection(const Case& c) {
  Section s;
  QmgArray<QmgCurve*> curves;
  s.ok = Cut(c, curves);
  std::vector<QmgVector3d> ends;
  for (uint32_t k = 0; k < curves.Count(); ++k) {
    double l = 0.0;
    s.ok = s.ok && curves[k]->ComputeLength(nullptr, 1e-12, &l) == 0;
    s.length += l;
    const QmgInterval range = curves[k]->GetInterval();
    QmgVector3d a, b;
    curves[k]->EvaluatePoint(range.m_dMin, &a);
    curves[k]->EvaluatePoint(range.m_dMax, &b);
    ends.push_back(a);
    ends.push_back(b);
  }
  s.curves = curves.Count();
  s.loops = CountLoops(ends, [](const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); });
  Release(curves);
  curves.Clear();
  return s;
}

const bool kRegistered = RegisterCases("BM_Section", BM_Section);
