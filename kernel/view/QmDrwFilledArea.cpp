/*
 * Keeps a list of boundary curves and works out an area's box and point count from them. The array
 * holds plain pointers, so references are counted by hand: Create and the copy constructor add one
 * for each curve they put in, and the destructor gives them back. Entries may be null, and the box
 * and the point count pass over those.
 */
#include "view/QmDrwFilledArea.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"

QM_CHECK_IDENTITY(QmDrwFilledArea, QmDrwEntity);

namespace {

constexpr const char16_t* kSource = u"wire/drwentities/drwfilledarea";
constexpr double kTwoPi = 6.283185307179586;

// The caller passes its own __LINE__, so the trace names the place of the refusal and not this
// helper.
uint32_t stRefuse(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

}  // namespace

QmDrwFilledArea::QmDrwFilledArea(const QmDrwFilledArea& other)
    : QmDrwEntity(other),
      m_aBoundary(other.m_aBoundary),
      m_iKind(other.m_iKind),
      m_iPatternIndex(other.m_iPatternIndex),
      m_dAngle(other.m_dAngle),
      m_dScale(other.m_dScale),
      m_bFlag(other.m_bFlag) {
  // Copying the array duplicated only the pointers; without these references, two destructors
  // would give back the same one.
  for (uint32_t i = 0; i < m_aBoundary.Count(); ++i)
    if (m_aBoundary[i] != nullptr) m_aBoundary[i]->AddReference();
}

QmDrwFilledArea::~QmDrwFilledArea() {
  for (uint32_t i = 0; i < m_aBoundary.Count(); ++i) QmgCountedObject::Release(m_aBoundary[i]);
  m_aBoundary.Clear();
}

uint32_t QmDrwFilledArea::Create(QmgCurve* const* curves, uint32_t count, int32_t kind, uint32_t patternIndex,
                                 QmDrwFilledArea*& out) {
  out = nullptr;
  if (patternIndex == 0xFFFFFFFFu) return stRefuse(20, __LINE__);
  if (curves == nullptr || count == 0) return stRefuse(0xFFFFFFFFu, __LINE__);
  // Null curves are looked for before the area exists, so one in the middle of the list leaves no
  // references to undo.
  for (uint32_t i = 0; i < count; ++i)
    if (curves[i] == nullptr) return stRefuse(0xFFFFFFFFu, __LINE__);
  auto* area = new QmDrwFilledArea;  // the pool gives null on failure
  // Room for the curves is reserved before the first reference is taken, so a failure here needs
  // only the delete.
  if (area == nullptr || !area->m_aBoundary.Reserve(count)) {
    delete area;
    return stRefuse(200, __LINE__);
  }
  for (uint32_t i = 0; i < count; ++i) {
    area->m_aBoundary.Append(curves[i]);
    curves[i]->AddReference();
  }
  area->m_iKind = kind;
  area->m_iPatternIndex = static_cast<int32_t>(patternIndex);
  out = area;
  return 0;
}

uint32_t QmDrwFilledArea::SetAngle(double angle) {
  // The range test is negated as a whole so that NaN is refused too.
  if (!(angle >= -kTwoPi && angle <= kTwoPi)) return stRefuse(20, __LINE__);
  m_dAngle = angle;
  return 0;
}

uint32_t QmDrwFilledArea::SetScale(double scale) {
  // Only the magnitude counts: -2 is stored, 0 is refused.
  if (std::fabs(scale) < 1e-12) return stRefuse(20, __LINE__);
  m_dScale = scale;
  return 0;
}

uint32_t QmDrwFilledArea::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) const {
  box.SetEmpty();
  for (uint32_t i = 0; i < m_aBoundary.Count(); ++i) {
    const QmgCurve* curve = m_aBoundary[i];
    if (curve == nullptr) continue;  // a file may leave a boundary out
    const QmgInterval interval = curve->GetInterval();
    QmgBox own;
    const uint32_t status = curve->ComputeBox(&interval, &own);
    // Boxes of earlier curves are already in box at this point, so its content is complete only
    // when the status is 0.
    if (status != 0) return stRefuse(status, __LINE__);
    if (matrix == nullptr)
      box.Extend(own);
    else
      QmAddDrawingBoxCorners(box, own, matrix);
  }
  return 0;
}

uint32_t QmDrwFilledArea::GetTessellationPointCount(const QmGraphicParameters& parameters) const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_aBoundary.Count(); ++i)
    if (m_aBoundary[i] != nullptr) count += QmGetCurveTessellationPointCount(*m_aBoundary[i], parameters);
  return count;
}
