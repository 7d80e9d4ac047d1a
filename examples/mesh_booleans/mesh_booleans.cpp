// mesh_booleans: tessellated booleans of two meshed unit cubes, the second
// placed at (0.5, 0.5, 0.5), and the cut of a cube by a square prism;
// prints each result's triangles and volume and checks the volumes.
//
//   mesh_booleans
//
// Exit codes: 0 done, 3 a result is missing or of the wrong volume.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ToolSupport.h"
#include "base/QmStatusText.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/BooleanOperation.h"
#include "tools/boolean/Cutting.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::Boolean::Tessellated::Operation;

bool Check(const char* name, Qm3DTessData* mesh, double expected) {
  double volume = 0.0, area = 0.0;
  if (mesh == nullptr || !example::MeshVolumeAndArea(*mesh, volume, area)) {
    std::printf("%s: no mesh\n", name);
    return false;
  }
  std::printf("%s: volume %.6f (expected %.6f), area %.6f\n", name, volume, expected, area);
  return std::fabs(volume - expected) < 1e-6;
}

// [boolean]
// The base cube combined with the second, placed, cube. The operands are
// the models' own tessellations (closed meshes); neither model changes.
// The tolerance is in model units; mode 0 asks for polygon faces where the
// faces are planar, 1 for triangle faces.
bool Combine(QmBrepModel& base, QmBrepModel& other, uint32_t type, const char* name, double expected) {
  QmMatrix placement;
  placement.SetTranslation(0.5, 0.5, 0.5);
  Operation operation;
  int32_t status = operation.SetBaseItem(&base, nullptr);
  if (status == 0) status = operation.AddItem(&other, &placement, type);
  QmCstPtr<Qm3DTessData> result;  // the new mesh, ours alone
  if (status == 0) status = operation.Compute(1e-6, 0, false, result);
  if (status != 0) {
    std::printf("%s: status %d (%s)\n", name, status, QmStatusText(status));
    return false;
  }
  return Check(name, result.Get(), expected);
}
// [boolean]

// [cut]
// The cube minus a square prism [0.25, 0.75]^2 along z through it: the
// result is a new poly B-rep model per operand (null where nothing is
// left), held by the cutting object's arrays.
bool CutThrough(QmBrepModel& cube) {
  QmKernelTools::Boolean::Cutting cutting;
  QmTArray<QmgVector3d> profile;
  for (const QmgVector3d& p : {QmgVector3d(0.25, 0.25, -1), QmgVector3d(0.75, 0.25, -1), QmgVector3d(0.75, 0.75, -1),
                               QmgVector3d(0.25, 0.75, -1)})
    profile.Append(p);
  int32_t status = cutting.SetToolFromClosedProfile(profile, QmgVector3d(0, 0, 3));
  if (status == 0) status = cutting.AddItem(&cube, nullptr);
  if (status == 0) status = cutting.Compute(0);
  if (status != 0 || cutting.m_aResults.GetCount() != 1 || cutting.m_aResults[0].Get() == nullptr) {
    std::printf("cut: status %d (%s)\n", status, QmStatusText(status));
    return false;
  }
  QmPolyBrepModel* rest = cutting.m_aResults[0].Get();
  return Check("cut", dynamic_cast<Qm3DTessData*>(rest->GetTessellation()), 0.75);
}
// [cut]

}  // namespace

int main() {
  QmKernelStarter kernel;
  QmCstPtr<QmBrepModel> a = example::MeshedModelOf(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> b = example::MeshedModelOf(CreateSampleUnitCube());
  if (a.Get() == nullptr || b.Get() == nullptr) return 3;
  using namespace QmKernelTools::Boolean::Tessellated;
  bool right = Combine(*a, *b, eUnite, "unite", 1.875);
  right &= Combine(*a, *b, eSubstract, "subtract", 0.875);
  right &= Combine(*a, *b, eIntersect, "intersect", 0.125);
  right &= CutThrough(*a);
  return right ? 0 : 3;
}
