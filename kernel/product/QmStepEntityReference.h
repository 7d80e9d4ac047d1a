#pragma once
// QmStepEntityReference: a reference from the product tree to an entity
// (type id 1000903, PRC 203): the referenced entity (counted, may be null),
// the coordinate system it is seen in (a shared coordinate system of the
// session's table, held while named so that clearing the table cannot
// leave it dangling; null is the identity) and a 32-bit flags word.
//
// The flags word holds several groups that share bits 0-6; each group is
// told apart by its own marker bit and each getter looks at its own marker
// only:
//   bit 30 + bits 0-4  behaviour (SetBehaviour / GetBehaviour)
//   bit 20 + bits 0-4  kind (SetKind / GetKind, bits 0-2 read)
//   bit 10 + bits 0-6  markup linked-item flags (no behaviour while set)
//   bit 11 + bits 0-3  feature linked-item flags
//   bit 12 + bits 0-4  constraint linked-item flags
//   bits 21-23, 24-26, 27-28  three choice groups (SetGroup21 ...)
// The PRC stream carries the whole word, so these positions are fixed.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmPlacementHold.h"

class QmCoordinateSystem;
class QmTransformation3d;
class ZRVQVisitor;

// Marker bits of the flag groups.
inline constexpr uint32_t kQmReferenceBehaviourSet = 1u << 30;
inline constexpr uint32_t kQmReferenceKindSet = 1u << 20;
inline constexpr uint32_t kQmReferenceMarkupFlagsSet = 1u << 10;
inline constexpr uint32_t kQmReferenceFeatureFlagsSet = 1u << 11;
inline constexpr uint32_t kQmReferenceConstraintFlagsSet = 1u << 12;

class QM_KERNEL_API QmStepEntityReference : public QmStep {
  QM_IDENTITY(QmStepEntityReference)

 public:
  // No entity, no coordinate system, flags 0.
  QmStepEntityReference() = default;
  // The entity counted, no coordinate system, flags 0.
  explicit QmStepEntityReference(QmPRCAllBase* entity);
  // The QmStep part copied, the entity shared (one more reference), the
  // flags copied; the copy has no coordinate system.
  QmStepEntityReference(const QmStepEntityReference& other);
  QmStepEntityReference& operator=(const QmStepEntityReference&) = delete;
  // Releases the entity.
  ~QmStepEntityReference() override;

  QmPRCAllBase* GetEntity() const { return m_pTarget.Get(); }
  void SetEntity(QmPRCAllBase* entity) { m_pTarget = entity; }
  // The same as GetEntity / SetEntity.
  QmPRCAllBase* GetTarget() const { return m_pTarget.Get(); }
  void SetTarget(QmPRCAllBase* target) { m_pTarget = target; }

  QmCoordinateSystem* GetCoordinateSystem() const { return m_pPlacement; }
  // Null stores null; a coordinate system equal to the identity (1e-12)
  // stores null; any other is looked up in (or added to) the session's
  // table of shared entities and the table's entry is stored. Returns the
  // stored pointer. Without a session a non-identity system cannot be
  // shared: nothing changes and null is returned (traced).
  QmCoordinateSystem* SetCoordinateSystem(const QmCoordinateSystem* coordinateSystem);

  uint32_t GetFlags() const { return m_uiValue; }
  void SetFlags(uint32_t flags) { m_uiValue = flags; }

  // Places the reference in t: the identity (of either kind of
  // transformation) changes nothing (0). With a
  // coordinate system, a copy of it is transformed (the shared entry stays
  // as it is); a failure keeps the old one and answers the status
  // (traced). Without one, a new coordinate system holding a Cartesian
  // copy of t is made. The result is shared through the session's table.
  virtual uint32_t ApplyTransformation(const QmTransformation3d& t);
  // The visitor's enter operation for entity references; when it answers
  // 0 the leave operation; the last answer is returned.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // false without change while the markup flags (bit 10) are set;
  // otherwise bit 30 is set, and a value of 1, 2, 4, 8 or 16 is stored
  // and true answered; any other value answers false.
  bool SetBehaviour(uint32_t value);
  // false when no behaviour is set; otherwise value receives bits 0-4 and
  // the answer is whether they are non-zero.
  bool GetBehaviour(uint32_t& value) const;
  // Sets bit 20 and the lowest of the value's bits 0-4 (none when it has
  // none).
  void SetKind(uint32_t value);
  // false when no kind is set; otherwise true, and value receives 1, 2 or
  // 4 for the lowest of bits 0-2 that is set (unchanged when none is).
  bool GetKind(uint32_t& value) const;
  // The first of bits 21-23 (24-26, 27-28) set in source is set in the
  // flags, without clearing the others; false when source has none.
  bool SetGroup21(uint32_t source);
  bool SetGroup24(uint32_t source);
  bool SetGroup27(uint32_t source);
  // The value of the first bit of the group set in the flags; false when
  // none is.
  bool GetGroup21(uint32_t& value) const;
  bool GetGroup24(uint32_t& value) const;
  bool GetGroup27(uint32_t& value) const;

  QmCstPtr<QmPRCAllBase> m_pTarget;
  // A shared-table entry or null, held while the reference names it.
  QmPlacementHold m_pPlacement;
  uint32_t m_uiValue = 0;
};

// The visitor operations of entity references, registered by the visitor
// framework. Unregistered entries answer 0 (go on).
struct QmEntityReferenceVisitServices {
  uint32_t (*enter)(ZRVQVisitor& visitor, QmStepEntityReference& reference) = nullptr;
  uint32_t (*leave)(ZRVQVisitor& visitor, QmStepEntityReference& reference) = nullptr;
};
QM_KERNEL_API QmEntityReferenceVisitServices& EntityReferenceVisitServices();
