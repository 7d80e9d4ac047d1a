// Plane sections of closed B-reps of the NURBS library: the block, the
// cylinder and the two spheres of SectionData.h, each cut by its planes,
// every call sectioning one body into new kernel curves and releasing them
// (calls per second in the items_per_second counter). BM_Section builds a
// fresh body in a fresh context in every call and sections it: nothing is
// kept from the last call, as the peer's paired row builds its shape anew.
// BM_SectionKept sections bodies built once outside the timed loop, whose
// evaluation caches stay warm across calls; its peer row sections a shape
// built once. BM_SectionBodyBuild times the fresh body's build alone. With
// Open CASCADE installed the same sections are made by
// BRepAlgoAPI_Section in the same run (occt/OcctSection.cc), both sides'
// curve counts, closed loops and lengths compared first.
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

GxBrep* Build(GxContext* context, Body body) {
  switch (body) {
    case Body::Block:
      return gxsection::BuildNumberedBlock(context, 1, 2, 3);
    case Body::Cylinder:
      return gxsection::BuildCylinder(context);
    case Body::Sphere:
      return gxsection::BuildSphere(context);
    case Body::SplineSphere:
      break;
  }
  return gxsection::BuildSplineSphere(context);
}

struct Bodies {
  gxtest::ContextPtr context = gxtest::MakeContext();
  GxBrep* block = Build(context.get(), Body::Block);
  GxBrep* cylinder = Build(context.get(), Body::Cylinder);
  GxBrep* sphere = Build(context.get(), Body::Sphere);
  GxBrep* splineSphere = Build(context.get(), Body::SplineSphere);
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

bool Cut(const Case& c, const GxBrep& body, GxContext* context, QmgArray<QmgCurve*>& curves) {
  const double* n = c.normal;
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  GxMapPtrToPtr ids;
  return SectionGxBrepFaces(body, context, {c.point[0], c.point[1], c.point[2]},
                            {n[0] / length, n[1] / length, n[2] / length}, kTolerance, kAngle, ids,
                            curves) == kGxSuccess;
}

// Sections the case's body, a fresh one or the one built once; the curves
// go to curves (the caller releases them).
bool Cut(const Case& c, bool kept, QmgArray<QmgCurve*>& curves) {
  if (kept) {
    const Bodies& bodies = TheBodies();
    return Cut(c, *bodies.Of(c.body), bodies.context.get(), curves);
  }
  const gxtest::ContextPtr context = gxtest::MakeContext();
  const std::unique_ptr<GxBrep> body(Build(context.get(), c.body));
  return body != nullptr && Cut(c, *body, context.get(), curves);
}

void Release(QmgArray<QmgCurve*>& curves) {
  for (uint32_t k = 0; k < curves.Count(); ++k) QmgCountedObject::Release(curves[k]);
  curves.SetSize(0);
}

void BM_Section(benchmark::State& state, const Case& c, bool kept) {
  QmgArray<QmgCurve*> curves;
  for (auto _ : state) {
    if (!Cut(c, kept, curves)) {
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

// The fresh body of the case built and dropped, not sectioned: what the
// build alone costs of a fresh row (ours alone, no peer row).
void BM_SectionBodyBuild(benchmark::State& state, const Case& c) {
  for (auto _ : state) {
    const gxtest::ContextPtr context = gxtest::MakeContext();
    const std::unique_ptr<GxBrep> body(Build(context.get(), c.body));
    benchmark::DoNotOptimize(body.get());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SectionFresh(benchmark::State& state, const Case& c) { BM_Section(state, c, false); }
void BM_SectionKept(benchmark::State& state, const Case& c) { BM_Section(state, c, true); }

}  // namespace

Section OurSection(const Case& c, bool kept) {
  Section s;
  QmgArray<QmgCurve*> curves;
  s.ok = Cut(c, kept, curves);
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

const bool kRegistered =
    RegisterCases("BM_Section", BM_SectionFresh) && RegisterCases("BM_SectionKept", BM_SectionKept) &&
    RegisterCases("BM_SectionBodyBuild", BM_SectionBodyBuild);
