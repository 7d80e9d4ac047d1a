/*
 * Implements the shared part of CSG operands: flag bits, a privately owned transformation and the
 * hand-over of parameter extraction to the registered service. It also holds the placement helper
 * that primitives call from their TransformByPlacement overrides.
 */
#include "representation/QmCsgBooleanOperand.h"

#include "base/QmuMallocException.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCsgServices.h"
#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(QmCsgBooleanOperand, QmBooleanOperand);

QmCartesianTransformation3d* CopyCartesianTransformation(const QmCartesianTransformation3d& source) {
  auto* copy = new QmCartesianTransformation3d(source);
  if (copy == nullptr) throw QmuMallocException{static_cast<uint32_t>(sizeof(QmCartesianTransformation3d))};
  return copy;
}

namespace {

// A new Cartesian copy of t (count 0), or null when no memory can be had.
// A general transformation gives its Cartesian form.
QmCartesianTransformation3d* NewCartesianCopy(const QmTransformation3d& t) {
  if (const auto* cartesian = dynamic_cast<const QmCartesianTransformation3d*>(&t))
    return new QmCartesianTransformation3d(*cartesian);
  QmCstPtr<QmCartesianTransformation3d> form;
  // The form is held by a counted pointer and may be shared, so a fresh copy is returned instead.
  t.GetCartesianTransformation(form);
  if (!form) ThrowStrongAssertFailed();
  return new QmCartesianTransformation3d(*form.Get());
}

}  // namespace

void PlaceRepresentationItem(QmRepresentationItem& item, const QmTransformation3d& t) {
  QmCoordinateSystem* placement = new QmCoordinateSystem;
  if (placement == nullptr) {
    item.SetCoordinateSystem(nullptr);
    return;
  }
  QmCoordinateSystem* kept = nullptr;
  try {
    QmCartesianTransformation3d* copy = NewCartesianCopy(t);
    if (copy == nullptr) {
      delete placement;
      item.SetCoordinateSystem(nullptr);
      return;
    }
    placement->SetTransformation(copy);
    // From here the item may hold placement itself or something else; the returned pointer tells
    // which, and decides the deletion at the end.
    kept = item.SetCoordinateSystem(placement);
  } catch (const QmuMallocException&) {
    delete placement;
    item.SetCoordinateSystem(nullptr);
    return;
  } catch (...) {
    // Reached for example when t has no Cartesian form. The item has not been touched in that case
    // and keeps its former placement.
    delete placement;
    throw;
  }
  if (kept != placement) delete placement;
}

QmCsgBooleanOperand::QmCsgBooleanOperand(const QmCsgBooleanOperand& other)
    : QmBooleanOperand(other), m_ucOperandFlags(other.m_ucOperandFlags), m_auiValues(other.m_auiValues) {
  // The copy has count 0, so Adopt can make it this operand's own; changing one operand's
  // transformation leaves the other's alone.
  if (other.m_pTransformation) m_pTransformation.Adopt(CopyCartesianTransformation(*other.m_pTransformation.Get()));
}

QmCsgBooleanOperand::~QmCsgBooleanOperand() {
  m_auiValues.SetCapacity(0);
  m_pTransformation.Reset();
}

void QmCsgBooleanOperand::SetOperandFlag0(bool on) {
  // Only bit 0 changes: switching it off turns 0x03 into 0x02.
  m_ucOperandFlags = static_cast<uint8_t>(on ? (m_ucOperandFlags | 0x01u) : (m_ucOperandFlags & ~0x01u));
}

void QmCsgBooleanOperand::SetOperandFlag1(bool on) {
  // Only bit 1 changes: switching it on turns the default 0x01 into 0x03.
  m_ucOperandFlags = static_cast<uint8_t>(on ? (m_ucOperandFlags | 0x02u) : (m_ucOperandFlags & ~0x02u));
}

void QmCsgBooleanOperand::SetTransformation(QmCartesianTransformation3d* transformation) {
  // The lambda makes the copy when one is needed; running out of memory there throws
  // QmuMallocException.
  m_pTransformation.Set(transformation, [](const QmCartesianTransformation3d& t) { return CopyCartesianTransformation(t); });
}

void QmCsgBooleanOperand::TransformByPlacement(const QmTransformation3d&) {}

uint32_t QmCsgBooleanOperand::ExtractParameters(QmExtractParameters& parameters) {
  // The table is read on each call, so a function registered later also serves operands that
  // already exist.
  auto extract = CsgServices().extractParameters;
  return extract ? extract(*this, parameters) : 22u;
}
