/*
 * Clash detection run in four steps on shared lists: the parameters are stored, items are placed
 * into two groups, pairs are made from the groups, and the pairs are computed and handed out. Each
 * pair is given the parameter values at the moment CreatePairs makes it, so SetParameters has to
 * come first to have an effect on it. Compute stores a result in the pair itself, and
 * GetCollisions filters on that state.
 */
#include "tools/collision/CollisionManager.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmRepresentationItem.h"

namespace QmKernelTools::Collision {

namespace {

constexpr const char16_t* kSource = u"tools/collision/collision_manager";

}  // namespace

Manager::Manager() = default;

Manager::~Manager() {
  m_aCollisions.Clear();
  m_aSecondGroup.Clear();
  m_aFirstGroup.Clear();
}

uint32_t Manager::AddItem(const QmCstPtr<QmRepresentationItem>& item, const std::shared_ptr<QmMatrix>& placement,
                          bool firstGroup) {
  try {
    QmCstPtr<QmItem> made;
    if (const uint32_t r = QmItem::Create(item, placement, made); r != 0) {
      QmKGeomTraceError(r, kSource, __LINE__, 0);
      return r;
    }
    QmCountedPtrArray<QmItem>& group = firstGroup ? m_aFirstGroup : m_aSecondGroup;
    // The index is the group's count before the append, so it equals the item's position: the
    // third item of the second group gets group 2, index 2.
    made->SetGroup(firstGroup ? 1 : 2, group.GetCount());
    group.Append(made.Get());
    return 0;
  } catch (...) {
    QmKGeomTraceError(301, kSource, __LINE__, 0);
    return 301;
  }
}

uint32_t Manager::CreatePairs() {
  const auto add = [this](const QmCstPtr<QmItem>& a, const QmCstPtr<QmItem>& b) {
    // An item is not tested against itself at the same placement; the same item placed elsewhere
    // still makes a pair.
    if (a->IsSameAs(*b)) return;
    m_aCollisions.Append(new QmCollision(a, b, m_dClearance, m_dContactTolerance, m_dInterferenceThreshold, m_dAccuracy));
  };
  if (m_aSecondGroup.GetCount() != 0) {
    for (uint32_t i = 0; i < m_aFirstGroup.GetCount(); ++i)
      for (uint32_t j = 0; j < m_aSecondGroup.GetCount(); ++j) add(m_aFirstGroup[i], m_aSecondGroup[j]);
  } else {
    // Starting at i + 1 gives each two items once: three items make (0,1), (0,2) and (1,2).
    for (uint32_t i = 0; i < m_aFirstGroup.GetCount(); ++i)
      for (uint32_t j = i + 1; j < m_aFirstGroup.GetCount(); ++j) add(m_aFirstGroup[i], m_aFirstGroup[j]);
  }
  return 0;
}

uint32_t Manager::Compute() {
  for (uint32_t i = 0; i < m_aCollisions.GetCount(); ++i) {
    QmCollision& pair = *m_aCollisions[i];
    try {
      // A failure, returned or thrown, stays with its pair, and the loop goes on to the next one.
      if (pair.Compute() != 0) pair.m_iState = kQmCollisionFailed;
    } catch (...) {
      QmKGeomTraceError(301, kSource, __LINE__, 0);
      pair.m_iState = kQmCollisionFailed;
    }
  }
  return 0;
}

uint32_t Manager::GetCollisions(QmCountedPtrArray<QmCollision>& out, bool all) const {
  if (all) {
    out = m_aCollisions;
    return 0;
  }
  out.Clear();
  for (uint32_t i = 0; i < m_aCollisions.GetCount(); ++i)
    if (m_aCollisions.GetAt(i)->m_iState != kQmCollisionNone) out.Append(m_aCollisions.GetAt(i));
  return 0;
}

uint32_t Manager::SetParameters(double clearance, double contactTolerance, double interferenceThreshold,
                                double accuracy) {
  m_dClearance = clearance;
  m_dContactTolerance = contactTolerance;
  m_dInterferenceThreshold = interferenceThreshold;
  m_dAccuracy = accuracy;
  const bool contactOk = contactTolerance == 0.0 || contactTolerance >= 0.1;
  const bool clearanceOk = clearance == -1.0 || clearance > contactTolerance;
  // With a contact tolerance of 0.1 an accuracy of 0.05 passes and 0.1 does not; with 0 there is
  // no upper limit.
  const bool accuracyOk = accuracy >= 0.01 && (contactTolerance == 0.0 || accuracy < contactTolerance);
  if (!contactOk || !clearanceOk || !accuracyOk) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  return 0;
}

}  // namespace QmKernelTools::Collision
