#pragma once
// QmOldFacetedCsgSolid: a legacy CSG solid with its evaluated faceted
// form (type id 1000139, PRC type 237): the tree and a faceted part (a
// QmOldPolyBrep), held by a counted reference.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldPureCsgSolid.h"

class QM_KERNEL_API QmOldFacetedCsgSolid : public QmOldPureCsgSolid {
  QM_IDENTITY(QmOldFacetedCsgSolid)

 public:
  // No tree, no part.
  QmOldFacetedCsgSolid() = default;
  // The QmOldPureCsgSolid copy, sharing the source's faceted part (one
  // more reference).
  QmOldFacetedCsgSolid(const QmOldFacetedCsgSolid& other);
  // Releases the part, then the QmOldPureCsgSolid part.
  ~QmOldFacetedCsgSolid() override;

  // 1 with a tree root or a part, else 0.
  uint32_t GetNumberOfGeometricEntities() const override;
  // A new item by the copy constructor (own tree, shared part).
  QmRepresentationItem* Clone() const override;
  // A new item that shares the tree root and the part with this one, with
  // its graphics, additional data and placement.
  QmRepresentationItem* DeepClone() const override;

  QmRepresentationItem* GetOldPolyBrep() const override { return m_pFacetedPart.Get(); }
  void SetOldPolyBrep(const QmCstPtr<QmRepresentationItem>& part) override { SetBrepData(part); }
  // Nothing when part is the solid's own; otherwise the old part is
  // released and part held by reference.
  void SetBrepData(const QmCstPtr<QmRepresentationItem>& part);

  QmCstPtr<QmRepresentationItem> m_pFacetedPart;

 private:
  friend class QmOldPureCsgSolid;
  void SharePartOf(const QmOldFacetedCsgSolid& source) { m_pFacetedPart = source.m_pFacetedPart; }
};
