#pragma once
// The legacy models that hold one part each:
//   QmOldFacetedSolidBrep (1000029)   a faceted part (QmOldPolyBrep)
//   QmOldFacetedSurface (1000030)     a faceted part (QmOldPolyBrep)
//   QmOldManifoldSolidBrep (1000026)  an exact part (QmOldBrep)
// Copies share a faceted part and copy an exact part whole; deep clones
// share the part either way. A setter accepts null or a part of its kind
// and leaves the part unchanged for anything else.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmOldSolidModel.h"
#include "representation/QmOldSurfaceModel.h"

class QM_KERNEL_API QmOldFacetedSolidBrep : public QmOldSolidModel {
  QM_IDENTITY(QmOldFacetedSolidBrep)

 public:
  QmOldFacetedSolidBrep() = default;
  // The representation-item copy; the part shared.
  QmOldFacetedSolidBrep(const QmOldFacetedSolidBrep& other) : QmOldSolidModel(other), m_pPolyBrep(other.m_pPolyBrep) {}
  ~QmOldFacetedSolidBrep() override;

  QmOldFacetedSolidBrep* Clone() const override { return new QmOldFacetedSolidBrep(*this); }
  QmOldFacetedSolidBrep* DeepClone() const override;
  uint32_t GetNumberOfGeometricEntities() const override;
  QmRepresentationItem* GetOldPolyBrep() const override { return m_pPolyBrep.Get(); }
  void SetOldPolyBrep(const QmCstPtr<QmRepresentationItem>& part) override;
  // Count 0 without part, else exactly the part (not counted). 0.
  uint32_t GetPolyBreps(QmTArray<QmOldPolyBrep*>& out) const;

  QmCstPtr<QmOldPolyBrep> m_pPolyBrep;
};

class QM_KERNEL_API QmOldFacetedSurface : public QmOldSurfaceModel {
  QM_IDENTITY(QmOldFacetedSurface)

 public:
  QmOldFacetedSurface() = default;
  QmOldFacetedSurface(const QmOldFacetedSurface& other) : QmOldSurfaceModel(other), m_pPolyBrep(other.m_pPolyBrep) {}
  ~QmOldFacetedSurface() override;

  QmOldFacetedSurface* Clone() const override { return new QmOldFacetedSurface(*this); }
  QmOldFacetedSurface* DeepClone() const override;
  uint32_t GetNumberOfGeometricEntities() const override;
  QmRepresentationItem* GetOldPolyBrep() const override { return m_pPolyBrep.Get(); }
  void SetOldPolyBrep(const QmCstPtr<QmRepresentationItem>& part) override;
  uint32_t GetPolyBreps(QmTArray<QmOldPolyBrep*>& out) const;

  QmCstPtr<QmOldPolyBrep> m_pPolyBrep;
};

class QM_KERNEL_API QmOldManifoldSolidBrep : public QmOldSolidModel {
  QM_IDENTITY(QmOldManifoldSolidBrep)

 public:
  QmOldManifoldSolidBrep() = default;
  // The representation-item copy; a new QmOldBrep copied from the source's
  // part (its own body, wrappers rebuilt).
  QmOldManifoldSolidBrep(const QmOldManifoldSolidBrep& other);
  ~QmOldManifoldSolidBrep() override;

  QmOldManifoldSolidBrep* Clone() const override { return new QmOldManifoldSolidBrep(*this); }
  QmOldManifoldSolidBrep* DeepClone() const override;
  // The part's face count; 0 without part.
  uint32_t GetNumberOfGeometricEntities() const override;
  QmRepresentationItem* GetOldBrep() const override { return m_pBrep.Get(); }
  void SetOldBrep(const QmCstPtr<QmRepresentationItem>& part) override;

  QmCstPtr<QmOldBrep> m_pBrep;
};
