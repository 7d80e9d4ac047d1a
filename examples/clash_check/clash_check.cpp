// clash_check: clash, contact and clearance of two placed unit cubes, one
// pair per case (far apart, within the clearance, within the contact
// tolerance, face to face, overlapping, one inside the other); prints each
// pair's state and smallest distance and checks the states.
//
//   clash_check
//
// Exit codes: 0 done, 3 a call failed or a state is not the expected one.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "ToolSupport.h"
#include "base/QmStatusText.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "tools/collision/Collision.h"
#include "tools/collision/CollisionManager.h"
#include "transformation/QmMatrix.h"

namespace {

using namespace QmKernelTools::Collision;

// A placement scaling the item by s and moving it to (x, y, z).
std::shared_ptr<QmMatrix> Placed(double s, double x, double y, double z) {
  auto m = std::make_shared<QmMatrix>();
  m->ScaleAxes(s);
  m->SetTranslation(x, y, z);
  return m;
}

// [clash]
// One pair: the clearance (-1: none) and the contact tolerance are
// distances in world units (the placements' frame); the contact tolerance
// is 0 or at least 0.1, the accuracy at least 0.01 and below it.
bool Pair(const QmCstPtr<QmRepresentationItem>& cube, double clearance, const std::shared_ptr<QmMatrix>& a,
          const std::shared_ptr<QmMatrix>& b, int32_t& state, double& distance) {
  Manager manager;
  uint32_t status = manager.SetParameters(clearance, 0.1, 0.1, 0.01);
  if (status == 0) status = manager.AddItem(cube, a, true);    // first group
  if (status == 0) status = manager.AddItem(cube, b, false);   // second group
  if (status == 0) status = manager.CreatePairs();             // every first item against every second
  if (status == 0) status = manager.Compute();
  QmCountedPtrArray<QmCollision> pairs;  // counted: the array holds them
  if (status == 0) status = manager.GetCollisions(pairs, true);
  if (status != 0 || pairs.GetCount() != 1) {
    std::printf("status %u (%s)\n", status, QmStatusText(static_cast<int32_t>(status)));
    return false;
  }
  state = pairs.GetAt(0)->m_iState;            // -1 nothing found ... 5 B inside A
  distance = pairs.GetAt(0)->m_dMinDistance;  // -1 when not measured
  return true;
}
// [clash]

}  // namespace

int main() {
  QmKernelStarter kernel;
  QmCstPtr<QmBrepModel> model = example::MeshedModelOf(CreateSampleUnitCube());
  if (model.Get() == nullptr) return 3;
  const QmCstPtr<QmRepresentationItem> cube(model.Get());
  const struct {
    const char* name;
    double clearance;
    std::shared_ptr<QmMatrix> a, b;
    int32_t state;
  } cases[] = {
      {"far apart", -1.0, Placed(1, 0, 0, 0), Placed(1, 3, 0, 0), kQmCollisionNone},
      {"within the clearance", 1.5, Placed(1, 0, 0, 0), Placed(1, 2, 0, 0), kQmCollisionClearance},
      {"within the contact tolerance", -1.0, Placed(1, 0, 0, 0), Placed(1, 1.05, 0, 0), kQmCollisionContact},
      {"face to face", -1.0, Placed(1, 0, 0, 0), Placed(1, 1, 0, 0), kQmCollisionLightInterference},
      {"overlapping", -1.0, Placed(1, 0, 0, 0), Placed(1, 0.5, 0.2, 0.1), kQmCollisionClash},
      {"small inside large", -1.0, Placed(0.2, 0.4, 0.4, 0.4), Placed(1, 0, 0, 0), kQmCollisionAInsideB},
  };
  bool right = true;
  for (const auto& c : cases) {
    int32_t state = 0;
    double distance = 0.0;
    std::printf("%s: ", c.name);
    if (!Pair(cube, c.clearance, c.a, c.b, state, distance)) {
      right = false;
      continue;
    }
    std::printf("state %d, distance %.6g\n", state, distance);
    right &= state == c.state;
  }
  return right ? 0 : 3;
}
