#pragma once
// QmKernelTools::Collision::Manager: clash detection between representation
// items. The host sets the four distance parameters, adds B-rep or poly
// B-rep items with their placements to one of two groups, creates the
// pairs (every item of the first group against every item of the second,
// or every two items of the first group when the second is empty),
// computes them and reads back the pairs found in clash, contact,
// clearance or containment (Collision.h gives the states).
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedObject.h"
#include "tools/collision/Collision.h"
#include "tools/collision/CollisionItem.h"

class QmMatrix;
class QmRepresentationItem;

namespace QmKernelTools::Collision {

class QM_KERNEL_API Manager : public QmgCountedObject {
 public:
  Manager();
  ~Manager() override;

  // 0; 20 for an item that is not a B-rep or poly B-rep model, or the
  // status of making its tessellation (traced): 200 among them for a
  // placement that leaves a point not a finite float.
  uint32_t AddItem(const QmCstPtr<QmRepresentationItem>& item, const std::shared_ptr<QmMatrix>& placement,
                   bool firstGroup);
  // Appends the pairs to test (each call appends again). 0.
  uint32_t CreatePairs();
  // Computes every pair in order; a failing one keeps state -2. 0.
  uint32_t Compute();
  // all: every pair; else the pairs whose state is not -1. 0.
  uint32_t GetCollisions(QmCountedPtrArray<QmCollision>& out, bool all) const;
  // Stores the values, then checks them: the contact tolerance 0 or at
  // least 0.1; the clearance -1 or above the contact tolerance; the
  // accuracy at least 0.01 and, unless the contact tolerance is 0, below
  // it. 20 when a rule is broken (the values stay stored), else 0.
  uint32_t SetParameters(double clearance, double contactTolerance, double interferenceThreshold, double accuracy);

  double m_dClearance = -1.0;
  double m_dContactTolerance = 0.1;
  double m_dInterferenceThreshold = 0.1;
  double m_dAccuracy = 0.01;
  QmCountedPtrArray<QmItem> m_aFirstGroup;
  QmCountedPtrArray<QmItem> m_aSecondGroup;
  QmCountedPtrArray<QmCollision> m_aCollisions;
};

}  // namespace QmKernelTools::Collision
