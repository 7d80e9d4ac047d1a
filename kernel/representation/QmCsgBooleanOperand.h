#pragma once
// QmCsgBooleanOperand: an operand of a CSG tree: an operand flag byte (bit
// 0 set by default, bit 1 clear), an optional transformation that the
// operand owns alone, and a list of unsigned values. Type id 1000204, kind
// chain 1000204, 1000101, 1000041.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmBooleanOperand.h"
#include "qmkgeom/QmgVector3d.h"
#include "transformation/QmCartesianTransformation3d.h"

class QmExtractParameters;
class QmRepresentationItem;
class QmTransformation3d;

class QM_KERNEL_API QmCsgBooleanOperand : public QmBooleanOperand {
  QM_IDENTITY(QmCsgBooleanOperand)

 public:
  // Flag byte 1, no transformation, no value.
  QmCsgBooleanOperand() = default;
  // The QmStep copy; the flag byte; a transformation of its own copied
  // from the source's (or none); the values copied.
  QmCsgBooleanOperand(const QmCsgBooleanOperand& other);
  // Frees the values, then deletes the transformation; then the QmStep
  // part.
  ~QmCsgBooleanOperand() override;

  // Bits 0 and 1 of the operand flag byte.
  virtual bool GetOperandFlag0() const { return (m_ucOperandFlags & 0x01u) != 0; }
  virtual bool GetOperandFlag1() const { return (m_ucOperandFlags & 0x02u) != 0; }
  virtual void SetOperandFlag0(bool on);
  virtual void SetOperandFlag1(bool on);
  // Whether the operand is an atom of a feature tree: never for CSG
  // operands.
  virtual bool IsFeatureAtom() const { return false; }
  // Bakes a placement transformation into the operand's geometry (streams
  // that stored a placement beside the operand's own transformation). The
  // operand's own transformation is not changed. Nothing here; the
  // primitives that hold placed geometry override it. A required member
  // that is null ends in ThrowStrongAssertFailed before anything changes.
  virtual void TransformByPlacement(const QmTransformation3d& t);
  // True for the leaves (QmCsgPrimitive and below).
  virtual bool IsPrimitive() const { return false; }
  // The boolean operation code; 0xFFFFFFFF for an operand that is not a
  // boolean result.
  virtual uint32_t GetOperation() const { return 0xFFFFFFFFu; }
  // The operands of a boolean result (not counted); null for the others.
  virtual QmCsgBooleanOperand* GetFirstOperand() const { return nullptr; }
  virtual QmCsgBooleanOperand* GetSecondOperand() const { return nullptr; }
  // The list of unsigned values.
  virtual QmTArray<unsigned int>* GetUnsignedList() { return &m_auiValues; }
  virtual const QmTArray<unsigned int>* GetUnsignedList() const { return &m_auiValues; }
  // The operand's axis: the axis direction of cylinders, cones, tori and
  // solids of revolution, the extrusion vector of linear extrusions; null
  // for the others.
  virtual const QmgVector3d* GetAxis() const { return nullptr; }
  // The construction parameters of the operand, worked out by the feature
  // and parameter extraction (QmCsgServices::extractParameters; 22 while
  // none is registered).
  virtual uint32_t ExtractParameters(QmExtractParameters& parameters);

  // Keeps the transformation as the operand's own: adopted when nobody
  // holds it (count 0), else a copy is kept and the argument is left as it
  // is. Null removes the transformation.
  void SetTransformation(QmCartesianTransformation3d* transformation);
  QmCartesianTransformation3d* GetTransformation() const { return m_pTransformation.Get(); }

  uint8_t m_ucOperandFlags = 0x01u;
  QmExclusivePtr<QmCartesianTransformation3d> m_pTransformation;
  QmTArray<unsigned int> m_auiValues;
};

// A new copy of the transformation (pool object, count 0).
QM_KERNEL_API QmCartesianTransformation3d* CopyCartesianTransformation(const QmCartesianTransformation3d& source);

// Gives the item a placement made from t: a new coordinate system holding
// a Cartesian copy of t is stored through
// QmRepresentationItem::SetCoordinateSystem, which keeps null for the
// identity or the equal entry of the session's shared table; the new
// coordinate system is deleted when it is not the one kept. The previous
// placement is replaced, not composed. When the coordinate system or its
// transformation cannot be allocated, the item is left without placement.
// A t that is not Cartesian is placed by its Cartesian form
// (ThrowStrongAssertFailed when it has none). Needs the global session
// for a placement other than the identity.
QM_KERNEL_API void PlaceRepresentationItem(QmRepresentationItem& item, const QmTransformation3d& t);

// The item, or ThrowStrongAssertFailed for null (a required member of a
// placed primitive).
template <class T>
T& RequiredCsgMember(T* member) {
  if (member == nullptr) ThrowStrongAssertFailed();
  return *member;
}
