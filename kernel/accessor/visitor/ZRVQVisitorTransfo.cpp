/*
 * Keeps the placement of the entity being walked as two parallel stacks: the local matrices, and
 * the cumulative ones, each stored with its inverse. Entering an occurrence or a representation
 * item pushes one level on both stacks and leaving it pops one from both, so Enter and Leave calls
 * must pair up. GetCurrentTransformation reads the top level unless a reference in the parent
 * container brings its own coordinate system. The unit is kept beside the stacks and follows the
 * model file or occurrence entered last.
 */
#include "accessor/visitor/ZRVQVisitorTransfo.h"

#include <cmath>

#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "base/QmStrongAssertFailed.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepExtendedEntityReference.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "transformation/QmTransformation3d.h"

namespace {

constexpr uint32_t kUnitKey = 4;

// The matrix of a coordinate system's own transformation (the systems it
// is placed in are not consulted); one without transformation breaks an
// invariant.
int32_t MatrixOf(const QmCoordinateSystem& cs, QmMatrix& out) {
  const QmTransformation3d* transformation = cs.GetTransformation().Get();
  if (transformation == nullptr) ThrowStrongAssertFailed();
  return transformation->GetMatrix(out);
}

}  // namespace

ZRVQVisitorTransfo::ZRVQVisitorTransfo() = default;

ZRVQVisitorTransfo::ZRVQVisitorTransfo(ZRVQVisitorContainer* parent) : ZRVQVisitor("Transformation", parent) {}

ZRVQVisitorTransfo::ZRVQVisitorTransfo(bool unitDefined, double unit, ZRVQVisitorContainer* parent)
    : ZRVQVisitor("Transformation", parent), m_bUnitDefined(unitDefined), m_dUnit(unit) {}

ZRVQVisitorTransfo::~ZRVQVisitorTransfo() = default;

QmMatrix ZRVQVisitorTransfo::TopCumulative() const {
  return m_vCumulative.empty() ? QmMatrix() : m_vCumulative.back().first;
}

uint32_t ZRVQVisitorTransfo::PushTransformation(const QmMatrix& matrix) {
  m_vLocal.push_back(matrix);
  return 0;
}

// The inverse is computed once here, so that GetUnscaledMatrix can express a level relative to an
// ancestor with a single product.
void ZRVQVisitorTransfo::PushCumulativeMatrix(const QmMatrix& matrix) {
  QmMatrix inverse;
  inverse.SetInverse(matrix);  // a singular matrix leaves the identity
  m_vCumulative.emplace_back(matrix, inverse);
}

// The empty checks let a Leave without a matching level pass without effect.
uint32_t ZRVQVisitorTransfo::PopTransformation() {
  if (!m_vCumulative.empty()) m_vCumulative.pop_back();
  if (!m_vLocal.empty()) m_vLocal.pop_back();
  return 0;
}

uint32_t ZRVQVisitorTransfo::EnterModelFile(QmCstPtr<QmModelFile> handle) {
  // A walk that was stopped never made its remaining Leave calls, so levels may still be here.
  m_vCumulative.clear();
  m_vLocal.clear();
  m_uiOpenOccurrences = 0;
  double unit = 1.0;
  m_bUnitDefined = handle && handle->m_oProductInformation.GetDoubleValue(kUnitKey, unit);
  m_dUnit = unit;
  return 0;
}

// The handle must not be null. Every path pushes exactly one level, even without a location,
// because LeaveProductOccurrence pops one regardless.
uint32_t ZRVQVisitorTransfo::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  QmProductOccurrence& occurrence = *handle;
  if (occurrence.GetTraversalParent() == nullptr && m_uiOpenOccurrences != 0) {
    // A walk was stopped inside an occurrence: its levels are stale.
    m_vCumulative.clear();
    m_vLocal.clear();
    m_uiOpenOccurrences = 0;
  }
  ++m_uiOpenOccurrences;
  // The unit is not inherited: an occurrence without product information sets it to 1.0 and
  // undefined, whatever its parent had.
  const QmExclusivePtr<QmProductInformation>* information = occurrence.FindProductInformation();
  if (information == nullptr || information->Get() == nullptr) {
    m_dUnit = 1.0;
    m_bUnitDefined = false;
  } else {
    m_bUnitDefined = information->Get()->GetDoubleValue(kUnitKey, m_dUnit);
  }
  const QmMatrix top = TopCumulative();
  const QmExclusivePtr<QmTransformation3d>* location = occurrence.FindLocation();
  if (location == nullptr || location->Get() == nullptr) {
    if (const uint32_t status = PushTransformation(QmMatrix()); status != 0) return status;
    PushCumulativeMatrix(top);
    return 0;
  }
  QmMatrix local;
  location->Get()->GetMatrix(local);
  if (const uint32_t status = PushTransformation(local); status != 0) return status;
  // The parent stands on the left: nested locations A, B and C give the cumulative entries A, A*B
  // and A*B*C.
  PushCumulativeMatrix(top * local);
  return 0;
}

uint32_t ZRVQVisitorTransfo::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  const QmMatrix top = TopCumulative();
  if (const QmCoordinateSystem* cs = handle ? handle->GetCoordinateSystem() : nullptr) {
    QmMatrix local;
    MatrixOf(*cs, local);
    if (const uint32_t status = PushTransformation(local); status != 0) return status;
    PushCumulativeMatrix(top * local);
    return 0;
  }
  // An item without a coordinate system repeats the level above it, with the identity as its local
  // matrix, to keep the pop in LeaveRepresentationItem balanced.
  PushCumulativeMatrix(top);
  return PushTransformation(QmMatrix());
}

uint32_t ZRVQVisitorTransfo::LeaveProductOccurrence(QmCstPtr<QmProductOccurrence>) {
  // Brings the count back to 0 after a completed root occurrence; otherwise the next root would be
  // taken for the start after a stopped walk and the levels cleared.
  if (m_uiOpenOccurrences != 0) --m_uiOpenOccurrences;
  return PopTransformation();
}

uint32_t ZRVQVisitorTransfo::LeaveRepresentationItem(QmCstPtr<QmRepresentationItem>) {
  return PopTransformation();
}

// A reference's coordinate system replaces the cumulative matrix and is not multiplied with it.
// Without a parent container the call is refused and out stays untouched.
uint32_t ZRVQVisitorTransfo::GetCurrentTransformation(QmMatrix& out) const {
  if (m_pParent == nullptr) return kQmVisitRefused;
  const QmCoordinateSystem* cs = nullptr;
  bool taken = false;
  QmCstPtr<QmStepEntityReference> active;
  if (m_pParent->GetActiveEntityReference(active)) {
    cs = active->GetCoordinateSystem();
    taken = true;
  }
  QmCstPtr<QmStepExtendedEntityReference> path;
  if (m_pParent->GetCurrentPathReference(path)) {
    // The path reference overrides the active one even when it has no coordinate system: cs is
    // then null and the cumulative matrix is used.
    cs = path->GetCoordinateSystem();
    taken = true;
  }
  if (taken && cs != nullptr) return static_cast<uint32_t>(MatrixOf(*cs, out));
  out = TopCumulative();
  return 0;
}

// Each scale is the length of a matrix column, so (0, 3, 4) gives 5 and a mirror does not show. If
// the transformation can't be had, the scales stay 1.
void ZRVQVisitorTransfo::GetCurrentScale(double scale[3]) const {
  scale[0] = scale[1] = scale[2] = 1.0;
  QmMatrix current;
  if (GetCurrentTransformation(current) != 0) return;
  for (int c = 0; c < 3; ++c)
    scale[c] = std::sqrt(current.At(0, c) * current.At(0, c) + current.At(1, c) * current.At(1, c) +
                         current.At(2, c) * current.At(2, c));
}

// The result points to m_mWork, which GetUnscaledMatrix also fills, so the next call of either
// overwrites it.
const QmMatrix* ZRVQVisitorTransfo::GetLocalMatrix() {
  m_mWork = m_vLocal.empty() ? QmMatrix() : m_vLocal.back();
  return &m_mWork;
}

// With fewer than two levels the reported scale stays 1, though RemoveScale still runs on the
// matrix.
const QmMatrix* ZRVQVisitorTransfo::GetUnscaledMatrix(double scale[3], uint8_t level) {
  scale[0] = scale[1] = scale[2] = 1.0;
  bool mirror = false;
  const std::size_t n = m_vCumulative.size();
  if (n == 0) {
    m_mWork = QmMatrix();
  } else if (n == 1) {
    m_mWork = m_vCumulative.back().first;
  } else {
    const QmMatrix& top = m_vCumulative.back().first;
    const std::size_t k = static_cast<std::size_t>(level) + 2;
    // Level 0 asks for the matrix relative to the parent. With entries A, A*B and A*B*C, n is 3
    // and k is 2, so the inverse of A*B times the top leaves C. Level 1 makes k 3, which n does
    // not exceed, and the whole top is used; entry 0 never serves as the base.
    m_mWork = n > k ? m_vCumulative[n - k].second * top : top;
    // Measured on the full cumulative matrix, not on the relative one in m_mWork.
    for (int c = 0; c < 3; ++c)
      scale[c] = std::sqrt(top[4 * c] * top[4 * c] + top[4 * c + 1] * top[4 * c + 1] + top[4 * c + 2] * top[4 * c + 2]);
    mirror = top.GetDeterminant() < 0.0;
  }
  m_mWork.RemoveScale();
  m_mWork[12] *= scale[0];
  m_mWork[13] *= scale[1];
  m_mWork[14] *= scale[2];
  // The sign is turned only after the translation was multiplied: with scales of 2 and a mirror, a
  // z translation of 7 becomes 14, and scale[2] is then returned as -2.
  if (mirror) scale[2] = -scale[2];
  return &m_mWork;
}
