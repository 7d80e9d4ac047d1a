#pragma once
// QmOldCsgSolid: a legacy CSG solid with its evaluated exact form (type id
// 1000105, PRC type 232): the tree and a B-rep part (a QmOldBrep), held by
// a counted reference.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldPureCsgSolid.h"

class QM_KERNEL_API QmOldCsgSolid : public QmOldPureCsgSolid {
  QM_IDENTITY(QmOldCsgSolid)

 public:
  // No tree, no part.
  QmOldCsgSolid() = default;
  // The QmOldPureCsgSolid copy, then a new B-rep part of its own, a copy
  // of the source's (made by the part's clone). A source without part (a
  // solid of its tree alone) gives a copy without part, as does a part
  // that cannot be copied.
  QmOldCsgSolid(const QmOldCsgSolid& other);
  // Releases the part, then the QmOldPureCsgSolid part.
  ~QmOldCsgSolid() override;

  // 1 with a tree root or a part, else 0.
  uint32_t GetNumberOfGeometricEntities() const override;
  // A new item by the copy constructor (own tree, own part).
  QmRepresentationItem* Clone() const override;
  // A new item that shares the tree root and the part with this one, with
  // its graphics, additional data and placement.
  QmRepresentationItem* DeepClone() const override;

  QmRepresentationItem* GetOldBrep() const override { return m_pBrepPart.Get(); }
  void SetOldBrep(const QmCstPtr<QmRepresentationItem>& part) override { SetBrepData(part); }
  // Nothing when part is the solid's own; otherwise the old part is
  // released and part held by reference.
  void SetBrepData(const QmCstPtr<QmRepresentationItem>& part);

  QmCstPtr<QmRepresentationItem> m_pBrepPart;

 private:
  friend class QmOldPureCsgSolid;
  void SharePartOf(const QmOldCsgSolid& source) { m_pBrepPart = source.m_pBrepPart; }
};
