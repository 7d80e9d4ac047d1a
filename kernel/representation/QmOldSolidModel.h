#pragma once
// QmOldSolidModel: the base of the legacy solid items (type id 1000025,
// PRC type 232): the legacy CSG solids and the legacy B-rep solids. It
// holds nothing itself; its subclasses hold an exact B-rep part (a
// QmOldBrep) or a faceted part (a QmOldPolyBrep), reached through the part
// accessors, and the tessellation operations of every legacy solid go to
// that part.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmOldSolidModel : public QmRepresentationItem {
  QM_IDENTITY(QmOldSolidModel)

 public:
  QmOldSolidModel() = default;
  // The representation item copy.
  QmOldSolidModel(const QmOldSolidModel& other) : QmRepresentationItem(other) {}
  ~QmOldSolidModel() override;

  // A new item by the copy constructor (count 0); null when no memory can
  // be had.
  QmRepresentationItem* Clone() const override;
  QmRepresentationItem* DeepClone() const override;

  // Forwarded to the exact part when there is one, else to the faceted
  // part: the part's computed tessellation (null without part), and its
  // SetTessellation and RemoveTessellation (0xFFFFFFFF without part).
  QmBaseTessData* GetTessellation() const override;
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  uint32_t RemoveTessellation(bool force) override;

  // The exact B-rep part (a QmOldBrep) and the faceted part (a
  // QmOldPolyBrep), not counted; null here.
  virtual QmRepresentationItem* GetOldBrep() const { return nullptr; }
  virtual QmRepresentationItem* GetOldPolyBrep() const { return nullptr; }
  // Replace the part (counted) in the classes that hold one; nothing here.
  virtual void SetOldBrep(const QmCstPtr<QmRepresentationItem>& part);
  virtual void SetOldPolyBrep(const QmCstPtr<QmRepresentationItem>& part);

 protected:
  // The part the tessellation operations go to, or null.
  QmRepresentationItem* GetTessellatedPart() const;
};
