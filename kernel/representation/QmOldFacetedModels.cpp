/*
 * Implements three legacy models that each wrap one counted part. Setters pass through
 * ReplacePart, which filters by type identity, and the two faceted models list their part through
 * FillPolyBreps. Deep clones build an empty model, share the part and then take over graphics,
 * attributes and placement from the source.
 */
#include "representation/QmOldFacetedModels.h"

QM_CHECK_IDENTITY(QmOldFacetedSolidBrep, QmOldSolidModel);
QM_CHECK_IDENTITY(QmOldFacetedSurface, QmOldSurfaceModel);
QM_CHECK_IDENTITY(QmOldManifoldSolidBrep, QmOldSolidModel);

namespace {
namespace id = qm::ident;

// Replaces the part when the new one is null or of the part's kind.
template <class Part>
void ReplacePart(QmCstPtr<Part>& field, const QmCstPtr<QmRepresentationItem>& part, uint32_t kind) {
  QmRepresentationItem* item = part.Get();
  // Null clears the field. The kind test must precede the static_cast, which checks nothing
  // itself; an item of another kind falls through without any status, so a caller can tell only by
  // reading the part back.
  if (item == nullptr)
    field = nullptr;
  else if (item->IsKindOf(kind))
    field = static_cast<Part*>(item);
}

uint32_t FillPolyBreps(QmOldPolyBrep* part, QmTArray<QmOldPolyBrep*>& out) {
  // Drops whatever the caller's array held, so the result has zero or one entries. The pointer
  // appended does not keep the part alive.
  out.SetCapacity(0);
  if (part != nullptr) out.Append(part);
  return 0;
}

}  // namespace

QmOldFacetedSolidBrep::~QmOldFacetedSolidBrep() { m_pPolyBrep = nullptr; }

QmOldFacetedSolidBrep* QmOldFacetedSolidBrep::DeepClone() const {
  auto* clone = new QmOldFacetedSolidBrep();
  clone->m_pPolyBrep = m_pPolyBrep;
  CopyGraphicsAttributesAndPlacement(*clone, *this);
  return clone;
}

uint32_t QmOldFacetedSolidBrep::GetNumberOfGeometricEntities() const {
  return m_pPolyBrep ? m_pPolyBrep->GetNumberOfGeometricEntities() : 0;
}

void QmOldFacetedSolidBrep::SetOldPolyBrep(const QmCstPtr<QmRepresentationItem>& part) {
  ReplacePart(m_pPolyBrep, part, id::TypeOf<id::QmOldPolyBrep>());
}

uint32_t QmOldFacetedSolidBrep::GetPolyBreps(QmTArray<QmOldPolyBrep*>& out) const {
  return FillPolyBreps(m_pPolyBrep.Get(), out);
}

QmOldFacetedSurface::~QmOldFacetedSurface() { m_pPolyBrep = nullptr; }

QmOldFacetedSurface* QmOldFacetedSurface::DeepClone() const {
  auto* clone = new QmOldFacetedSurface();
  clone->m_pPolyBrep = m_pPolyBrep;
  CopyGraphicsAttributesAndPlacement(*clone, *this);
  return clone;
}

uint32_t QmOldFacetedSurface::GetNumberOfGeometricEntities() const {
  return m_pPolyBrep ? m_pPolyBrep->GetNumberOfGeometricEntities() : 0;
}

void QmOldFacetedSurface::SetOldPolyBrep(const QmCstPtr<QmRepresentationItem>& part) {
  ReplacePart(m_pPolyBrep, part, id::TypeOf<id::QmOldPolyBrep>());
}

uint32_t QmOldFacetedSurface::GetPolyBreps(QmTArray<QmOldPolyBrep*>& out) const {
  return FillPolyBreps(m_pPolyBrep.Get(), out);
}

QmOldManifoldSolidBrep::QmOldManifoldSolidBrep(const QmOldManifoldSolidBrep& other) : QmOldSolidModel(other) {
  // The copy gets its own QmOldBrep, so later changes to its body don't reach the source; a source
  // without part leaves the field null.
  if (other.m_pBrep) m_pBrep = new QmOldBrep(*other.m_pBrep);
}

QmOldManifoldSolidBrep::~QmOldManifoldSolidBrep() { m_pBrep = nullptr; }

QmOldManifoldSolidBrep* QmOldManifoldSolidBrep::DeepClone() const {
  auto* clone = new QmOldManifoldSolidBrep();
  // Shares the same QmOldBrep, so a change made through either model shows in both; here Clone
  // separates more than DeepClone does.
  clone->m_pBrep = m_pBrep;
  CopyGraphicsAttributesAndPlacement(*clone, *this);
  return clone;
}

uint32_t QmOldManifoldSolidBrep::GetNumberOfGeometricEntities() const {
  // Counts faces, not parts: a box with six faces gives 6, while the faceted models pass on their
  // part's own entity count.
  return m_pBrep ? m_pBrep->GetNumberOfFaces() : 0;
}

void QmOldManifoldSolidBrep::SetOldBrep(const QmCstPtr<QmRepresentationItem>& part) {
  ReplacePart(m_pBrep, part, id::TypeOf<id::QmOldBrep>());
}
