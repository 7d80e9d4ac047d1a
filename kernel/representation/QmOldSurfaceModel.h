#pragma once
// QmOldSurfaceModel: the abstract base of the legacy surface models (type
// id 1000027). It holds nothing; like the legacy solids, its subclasses
// hold an exact part (a QmOldBrep) or a faceted part (a QmOldPolyBrep),
// reached through the part accessors, and the tessellation operations go
// to that part.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmOldSurfaceModel : public QmRepresentationItem {
  QM_IDENTITY(QmOldSurfaceModel)

 public:
  QmOldSurfaceModel() = default;
  QmOldSurfaceModel(const QmOldSurfaceModel& other) : QmRepresentationItem(other) {}
  ~QmOldSurfaceModel() override;

  QmRepresentationItem* Clone() const override = 0;
  QmRepresentationItem* DeepClone() const override = 0;

  // Forwarded to the exact part when there is one, else to the faceted
  // part (null / 0xFFFFFFFF without part).
  QmBaseTessData* GetTessellation() const override;
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  uint32_t RemoveTessellation(bool force) override;

  // The parts, not counted; null here. The setters replace the part
  // (counted) in the classes that hold one; nothing here.
  virtual QmRepresentationItem* GetOldBrep() const { return nullptr; }
  virtual QmRepresentationItem* GetOldPolyBrep() const { return nullptr; }
  virtual void SetOldBrep(const QmCstPtr<QmRepresentationItem>&) {}
  virtual void SetOldPolyBrep(const QmCstPtr<QmRepresentationItem>&) {}

 protected:
  QmRepresentationItem* GetTessellatedPart() const;
};
