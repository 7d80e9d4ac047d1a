// planar_section: cuts the sample cube, cylinder and sphere by planes,
// exactly on their B-rep faces, and the cube's mesh by the same plane;
// prints the curves, the faces they bound and their total length, and
// checks the lengths against the closed forms.
//
//   planar_section
//
// Exit codes: 0 done, 3 a call failed or a length is off.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ToolSupport.h"
#include "base/QmStatusText.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/section/QmPlanarCut.h"
#include "topology/tools/QmTessellationSection.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The summed length of the curves (each over its interval).
bool TotalLength(const QmCountedPtrArray<QmCurve>& curves, double& length) {
  length = 0.0;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    const QmCurveRecord record = QmCurve::GetCurveAndInterval(*curves.GetAt(i));
    // An interval whose start lies above its end stands for the whole curve.
    const QmgInterval interval(record.m_dStart, record.m_dEnd);
    const QmgInterval* part = record.m_dStart <= record.m_dEnd ? &interval : nullptr;
    double piece = 0.0;
    if (record.m_pCurve == nullptr || record.m_pCurve->GetLength(part, 1e-9, &piece) != 0) return false;
    length += piece;
  }
  return true;
}

// [section]
// The curves along which the plane (an origin, then a normal of any
// nonzero length) cuts the item, appended to curves as new curve items
// held by the array; faces receives the planar faces the closed curves
// bound. Lengths are in the item's units.
bool Cut(QmRepresentationItem& item, const double plane[6], double& length, uint32_t& count) {
  QmCountedPtrArray<QmCurve> curves;
  QmCountedPtrArray<QmRepresentationItem> faces;
  const uint32_t status = QmKernelTools::Section::PlanarCut(item, plane, false, nullptr, nullptr, curves, &faces);
  if (status != 0) {
    std::printf("section: status %u (%s)\n", status, QmStatusText(static_cast<int32_t>(status)));
    return false;
  }
  if (!TotalLength(curves, length)) return false;
  count = curves.GetCount();
  std::printf("%u curve(s), %u face(s), length %.9g\n", count, faces.GetCount(), length);
  return true;
}
// [section]

// [mesh-section]
// The section of a triangle mesh alone: one segment per triangle the plane
// crosses, chained into polylines (in the mesh's coordinates).
bool CutMesh(Qm3DTessData& mesh, const double plane[6], double& length) {
  QmCountedPtrArray<QmCurve> polylines;
  const uint32_t status = QmKernelTools::Section::CutTessellation(
      mesh, QmgVector3d(plane[0], plane[1], plane[2]), QmgVector3d(plane[3], plane[4], plane[5]), polylines);
  if (status != 0 || !TotalLength(polylines, length)) return false;
  std::printf("mesh: %u polyline(s), length %.9g\n", polylines.GetCount(), length);
  return true;
}
// [mesh-section]

}  // namespace

int main() {
  QmKernelStarter kernel;
  const struct {
    const char* name;
    QmBrepData* (*make)();
    double plane[6];
    double length;
  } cases[] = {{"cube across", CreateSampleUnitCube, {0.5, 0.5, 0.5, 0, 0, 1}, 4.0},
               {"cylinder across", CreateSampleCylinder, {0, 0, 1, 0, 0, 1}, 2 * kPi},
               {"sphere above its equator", CreateSampleSphere, {0, 0, 0.6, 0, 0, 1}, 2 * kPi * 0.8}};
  bool right = true;
  for (const auto& c : cases) {
    std::printf("%s: ", c.name);
    QmCstPtr<QmBrepModel> model = example::ModelOf(c.make());
    double length = 0.0;
    uint32_t count = 0;
    if (model.Get() == nullptr || !Cut(*model, c.plane, length, count)) {
      right = false;
      continue;
    }
    right &= std::fabs(length - c.length) < 1e-3 * c.length;
  }
  // The cube's mesh cut across: the same square.
  QmCstPtr<QmBrepModel> meshed = example::MeshedModelOf(CreateSampleUnitCube());
  auto* mesh = meshed.Get() != nullptr ? dynamic_cast<Qm3DTessData*>(meshed->GetTessellation()) : nullptr;
  double length = 0.0;
  right &= mesh != nullptr && CutMesh(*mesh, cases[0].plane, length) && std::fabs(length - 4.0) < 1e-6;
  return right ? 0 : 3;
}
