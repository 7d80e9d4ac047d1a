/*
 * Keeps what a reference points at, where it is placed and its flags word. SetCoordinateSystem and
 * ApplyTransformation pass placements through Shared, which finds or adds them in the global
 * session's table, and store the entry it gives back. The group, kind and behaviour setters only
 * add bits to the flags word; SetFlags is the way to take bits out. Accept hands the visit to the
 * registered enter and leave operations.
 */
#include "product/QmStepEntityReference.h"

#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmCoordinateSystem.h"
#include "topology/QmTopoItemHold.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmTransformation3d.h"

QM_CHECK_IDENTITY(QmStepEntityReference, QmStep);

namespace {

constexpr const char16_t* kSource = u"product/stepentityreference";
constexpr double kSharedTolerance = 1e-12;
// The line under which a failed transformation of the coordinate system is
// traced; readers of the trace know it by this number.
constexpr int32_t kTransformationTraceLine = 102;

constexpr uint32_t kBehaviourBits = 0x1Fu;
constexpr uint32_t kGroup21[] = {1u << 21, 1u << 22, 1u << 23};
constexpr uint32_t kGroup24[] = {1u << 24, 1u << 25, 1u << 26};
constexpr uint32_t kGroup27[] = {1u << 27, 1u << 28};

// The identity of either kind (a general one exactly the identity matrix).
bool IsIdentityTransformation(const QmTransformation3d& t) { return t.IsIdentityWithin(0.0, 0.0, 0.0); }

// The order of bits decides, not the number set in source: for group 21, a source with bits 22 and
// 23 adds bit 22 alone.
template <std::size_t N>
bool SetFirstOf(uint32_t& flags, uint32_t source, const uint32_t (&bits)[N]) {
  for (uint32_t bit : bits) {
    if ((source & bit) != 0) {
      flags |= bit;
      return true;
    }
  }
  return false;
}

// The lowest set bit of the group wins. With bits 21 and 23 both set the value is that of bit 21,
// so moving a choice to a higher bit means clearing the lower one first. The value is left
// untouched when the answer is false.
template <std::size_t N>
bool GetFirstOf(uint32_t flags, uint32_t& value, const uint32_t (&bits)[N]) {
  for (uint32_t bit : bits) {
    if ((flags & bit) != 0) {
      value = bit;
      return true;
    }
  }
  return false;
}

// The session's entry for the coordinate system; null without a session.
QmCoordinateSystem* Shared(const QmCoordinateSystem* coordinateSystem) {
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return nullptr;
  const int32_t index = session->FindOrAddSharedEntity(coordinateSystem, kSharedTolerance);
  // A negative index becomes null, so callers treat a failed lookup like a missing session.
  return index < 0 ? nullptr : session->GetSharedEntity(index);
}

}  // namespace

QmEntityReferenceVisitServices& EntityReferenceVisitServices() {
  // A local static is built on first use, so other units can register their operations during
  // their own static initialization.
  static QmEntityReferenceVisitServices services;
  return services;
}

QmStepEntityReference::QmStepEntityReference(QmPRCAllBase* entity) : m_pTarget(entity) {}

QmStepEntityReference::QmStepEntityReference(const QmStepEntityReference& other)
    : QmStep(other), m_pTarget(other.m_pTarget), m_uiValue(other.m_uiValue) {}

QmStepEntityReference::~QmStepEntityReference() = default;

QmCoordinateSystem* QmStepEntityReference::SetCoordinateSystem(const QmCoordinateSystem* coordinateSystem) {
  if (coordinateSystem == nullptr) {
    m_pPlacement = nullptr;
    return nullptr;
  }
  const QmCoordinateSystem identity;
  // This test comes before Shared, so an identity placement takes no table entry and needs no
  // session.
  if (QmCoordinateSystem::IsEqual(coordinateSystem, &identity, kSharedTolerance)) {
    m_pPlacement = nullptr;
    return nullptr;
  }
  QmCoordinateSystem* entry = Shared(coordinateSystem);
  if (entry == nullptr) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    // The old placement is still held here, whereas the null returned above means it was cleared.
    // The returned pointer alone does not tell the two apart; GetCoordinateSystem does.
    return nullptr;
  }
  m_pPlacement = entry;
  return m_pPlacement;
}

uint32_t QmStepEntityReference::ApplyTransformation(const QmTransformation3d& t) {
  // The tolerances are zero here, so a very small movement is still applied, unlike in
  // SetCoordinateSystem, where 1e-12 counts as equal.
  if (IsIdentityTransformation(t)) return 0;
  QmCstPtr<QmCoordinateSystem> placed;
  if (m_pPlacement != nullptr) {
    // The table entry may be named by other references too, and transforming it in place would
    // move them all, so the work is done on a clone.
    placed = m_pPlacement->Clone();
    if (!placed) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 200;
    }
    const uint32_t status = placed->ApplyTransformation(t);
    if (status != 0) {
      QmKGeomTraceError(status, kSource, kTransformationTraceLine, 0);
      return status;
    }
  } else {
    placed = new QmCoordinateSystem();
    QmCstPtr<QmTransformation3d> copy;
    // The exact type test makes the cast valid, and the copy keeps the caller's t out of the new
    // placement.
    if (t.GetType() == qm::ident::TypeOf<qm::ident::QmCartesianTransformation3d>()) {
      copy = new QmCartesianTransformation3d(static_cast<const QmCartesianTransformation3d&>(t));
    } else {
      QmCstPtr<QmCartesianTransformation3d> cartesian;
      t.GetCartesianTransformation(cartesian);
      // The pointer tells the outcome: null after the call selects the clone of t.
      if (cartesian) {
        copy = cartesian.Get();
      } else {
        // No Cartesian form: the transformation itself is kept.
        copy = t.Clone();
      }
    }
    if (!copy) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 200;
    }
    placed->SetTransformation(copy.Get());
  }
  // The result is not tested against the identity, so a movement that cancels the old placement
  // goes to the table like any other.
  QmCoordinateSystem* entry = Shared(placed.Get());
  if (entry == nullptr) {
    // Placements are shared through the session; there is none.
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  // The member changes only after every failure has returned, so an error status leaves the old
  // placement in force.
  m_pPlacement = entry;
  return 0;
}

uint32_t QmStepEntityReference::Accept(ZRVQVisitor& visitor) {
  // The visitor releases the handles it gets: a reference nobody counts yet
  // must outlive them.
  const QmTopoItemHold hold(this);
  const QmEntityReferenceVisitServices& services = EntityReferenceVisitServices();
  // An enter operation that answers non-zero, say 5, skips leave, and 5 is returned.
  uint32_t result = services.enter != nullptr ? services.enter(visitor, *this) : 0;
  if (result == 0) result = services.leave != nullptr ? services.leave(visitor, *this) : 0;
  return result;
}

bool QmStepEntityReference::SetBehaviour(uint32_t value) {
  if ((m_uiValue & kQmReferenceMarkupFlagsSet) != 0) return false;
  // The marker is set before the value is checked, so a refused value such as 3 still leaves bit
  // 30 on.
  m_uiValue |= kQmReferenceBehaviourSet;
  switch (value) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
      m_uiValue |= value;
      return true;
    default:
      return false;
  }
}

bool QmStepEntityReference::GetBehaviour(uint32_t& value) const {
  if ((m_uiValue & kQmReferenceBehaviourSet) == 0) return false;
  // Bits 0-4 are shared with the kind and add up: SetBehaviour(1) followed by SetKind(4) gives 5
  // here.
  value = m_uiValue & kBehaviourBits;
  return value != 0;
}

void QmStepEntityReference::SetKind(uint32_t value) {
  m_uiValue |= kQmReferenceKindSet;
  const uint32_t bits = value & kBehaviourBits;
  // For a value of 12, bits is 01100 and its negation ends in 10100, so the AND leaves 00100,
  // which is 4.
  if (bits != 0) m_uiValue |= bits & (~bits + 1);  // the lowest bit set
}

bool QmStepEntityReference::GetKind(uint32_t& value) const {
  if ((m_uiValue & kQmReferenceKindSet) == 0) return false;
  // SetKind can also store 8 or 16, which are not looked for here. After SetKind(8) on empty flags
  // the answer is true with value unchanged, so callers need to give it a starting value.
  for (uint32_t bit : {1u, 2u, 4u}) {
    if ((m_uiValue & bit) != 0) {
      value = bit;
      break;
    }
  }
  return true;
}

bool QmStepEntityReference::SetGroup21(uint32_t source) { return SetFirstOf(m_uiValue, source, kGroup21); }
bool QmStepEntityReference::SetGroup24(uint32_t source) { return SetFirstOf(m_uiValue, source, kGroup24); }
bool QmStepEntityReference::SetGroup27(uint32_t source) { return SetFirstOf(m_uiValue, source, kGroup27); }
bool QmStepEntityReference::GetGroup21(uint32_t& value) const { return GetFirstOf(m_uiValue, value, kGroup21); }
bool QmStepEntityReference::GetGroup24(uint32_t& value) const { return GetFirstOf(m_uiValue, value, kGroup24); }
bool QmStepEntityReference::GetGroup27(uint32_t& value) const { return GetFirstOf(m_uiValue, value, kGroup27); }
