/*
 * Ties one B-rep body to a list of face wrappers and an optional computed tessellation.
 * SetBrepData is the step that takes the body and registers this item as its owner;
 * RebuildPureFaces then sizes the wrapper list from that body, so it has to run afterwards.
 * SetBrepData does not rebuild by itself, so a caller that changes the body must ask for new
 * wrappers. Face lookups read the list and build it on demand when it is empty.
 */
#include "representation/QmOldPureBrep.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBodyOwnership.h"
#include "topology/QmBrepDataServices.h"

QM_CHECK_IDENTITY(QmOldPureBrep, QmRepresentationItem);

namespace {
constexpr const char16_t* kSource = u"brep/purebrep";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};
}  // namespace

QmOldPureBrep::QmOldPureBrep(QmBrepData* body) {
  if (body == nullptr) return;
  SetBrepData(body);
  RebuildPureFaces(0xFFFFFFFFu);
}

QmOldPureBrep::QmOldPureBrep(const QmOldPureBrep& other) : QmRepresentationItem(other) {
  if (const QmBrepData* body = other.m_pBrepData.Get(); body != nullptr) {
    // Without the copy service the new item has no body, and the rebuild below then does nothing.
    if (auto* copy = BrepDataServices().copyBrepData; copy != nullptr) SetBrepData(copy(*body));
  }
  // A virtual call here reaches this class's rebuild: plain wrappers.
  RebuildPureFaces(0xFFFFFFFFu);
}

QmOldPureBrep::~QmOldPureBrep() {
  m_pTessellation = nullptr;
  // The wrappers were built with a pointer to this item, so they are let go before the body and
  // the item itself.
  ClearCountedPtrArray(m_aPureFaces);
  ReleaseBodyOwnership(m_pBrepData.Get(), this);
  m_pBrepData = nullptr;
}

void QmOldPureBrep::SetBrepData(QmBrepData* body) {
  // Ownership is given up before the assignment, which may drop the last reference to the old
  // body. Setting the same body again skips this step.
  if (m_pBrepData.Get() != body) ReleaseBodyOwnership(m_pBrepData.Get(), this);
  m_pBrepData = body;
  if (body != nullptr) {
    if (auto* setOwner = BrepDataServices().setOwnerItem; setOwner != nullptr) setOwner(*body, this);
  }
}

uint32_t QmOldPureBrep::SetTessellation(QmBaseTessData* tessellation) {
  if (tessellation == nullptr) return RemoveTessellation(false);
  if (!tessellation->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>())) return Traced(200, __LINE__);
  m_pTessellation = static_cast<Qm3DTessData*>(tessellation);
  return 0;
}

uint32_t QmOldPureBrep::RemoveTessellation(bool) {
  m_pTessellation = nullptr;
  return 0;
}

QmCstPtr<QmPureFace>& QmOldPureBrep::GetPureFace(QmCstPtr<QmPureFace>& out, uint32_t index) {
  // Builds only when the list is empty. With 6 wrappers, index 6 does not trigger a rebuild and
  // gives null.
  if (index >= m_aPureFaces.m_uiCount && m_aPureFaces.m_uiCount == 0) RebuildPureFaces(0xFFFFFFFFu);
  if (index >= m_aPureFaces.m_uiCount)
    out = nullptr;
  else
    out = m_aPureFaces.m_pData[index];
  return out;
}

uint32_t QmOldPureBrep::GetNumberOfFaces() const {
  // Wrappers win over the stored tessellation, so a list built with an explicit smaller count also
  // lowers the reported face count.
  if (m_aPureFaces.m_uiCount != 0) return m_aPureFaces.m_uiCount;
  if (QmAnyTessData* stored = GetStoredTessellation(); stored != nullptr) {
    auto* count = RepresentationItemServices().storedFaceRecordCount;
    return count != nullptr ? count(*stored) : 0;
  }
  return 0;
}

void QmOldPureBrep::RebuildPureFaces(uint32_t n) {
  QmBrepData* body = m_pBrepData.Get();
  // Without a body the existing wrappers are left as they are, not cleared.
  if (body == nullptr) return;
  // For a body of 6 faces, 0xFFFFFFFF becomes 6, while an explicit 2 makes wrappers for faces 0
  // and 1 only.
  if (n == 0xFFFFFFFFu) n = body->CountFaces();
  ResetCountedPtrArray(m_aPureFaces, n);
  for (uint32_t i = 0; i < n; ++i) m_aPureFaces.m_pData[i] = new QmPureFace(this, i);
}

double QmOldPureBrep::GetScale() const {
  const QmBrepData* body = m_pBrepData.Get();
  auto* getScale = BrepDataServices().getScale;
  if (body == nullptr || getScale == nullptr) return 1.0;
  return getScale(*body);
}

uint32_t QmOldPureBrep::SetScale(const double* scale) {
  QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr || scale == nullptr) return Traced(200, __LINE__);
  auto* setScale = BrepDataServices().setScale;
  // A missing scale service is reported through the same traced path as a failing one.
  return Traced(setScale != nullptr ? setScale(*body, *scale) : kQmBrepStatusNotAvailable, __LINE__);
}
