#pragma once
// QmOldPolyBrep: the legacy faceted B-rep (type id 1000087): poly data
// (counted, may be null), the stored tessellation of the base and a
// computed surface tessellation (a Qm3DTessData). It needs no
// tessellation of its own and reports no geometry.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmPolyBrepData.h"

class QmOldBrep;

class QM_KERNEL_API QmOldPolyBrep : public QmRepresentationItem {
  QM_IDENTITY(QmOldPolyBrep)

 public:
  QmOldPolyBrep() = default;
  // Both taken as counted references; no computed tessellation.
  QmOldPolyBrep(QmAnyTessData* stored, QmPolyBrepData* data);
  // No graphics, attributes or placement of the source; its own copy of
  // the poly data (when it cannot be copied, or while the copy service is
  // not there, the copy has none and status 22 is traced); a copy of a
  // stored surface tessellation (calculated or raw kind; any other kind is
  // not copied); no computed tessellation.
  QmOldPolyBrep(const QmOldPolyBrep& other);
  QmOldPolyBrep& operator=(const QmOldPolyBrep&) = delete;
  // Releases the tessellation, then the poly data, then the base.
  ~QmOldPolyBrep() override;

  QmOldPolyBrep* Clone() const override { return new QmOldPolyBrep(*this); }
  // The stored tessellation's primitives, else the computed one's, else the
  // poly data's entities, else 0.
  uint32_t GetNumberOfGeometricEntities() const override;
  // The poly data's box, else the stored tessellation's. 0, or 0xFFFFFFFF
  // when neither exists or the computation fails.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;
  uint32_t Tessellate(uint32_t, QmProductTessellation&) override { return 0; }
  bool HasNoGeometry() const override { return true; }
  // 0 with a computed tessellation; 0xFFFFFFFF without stored one or when
  // its conversion fails; otherwise the conversion becomes the computed
  // tessellation and, unless the request keeps the stored form, the stored
  // one is released. 0.
  uint32_t ConvertTessellation(QmTessellationRequest& request) override;
  // Null: as RemoveTessellation. A Qm3DTessData replaces the field
  // (counted); any other kind is refused with 200 (traced). 0.
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  uint32_t RemoveTessellation(bool force) override;
  QmBaseTessData* GetTessellation() const override { return m_pTessellation.Get(); }
  // Not available: 0xFFFFFFFF.
  virtual uint32_t FirstOwnOperation() { return 0xFFFFFFFFu; }
  // The array holds exactly this item. 0.
  uint32_t GetPolyBreps(QmTArray<QmOldPolyBrep*>& out);
  // A new QmOldBrep (count 0) on the body built from the stored surface
  // tessellation, with this item's placement applied, its graphics and its
  // name. 0xFFFFFFFF without a stored surface tessellation; the builder's
  // and the transformation's statuses are passed on; nothing is handed out
  // on failure.
  uint32_t ConvertToOldBrep(QmOldBrep*& out);

  QmCstPtr<QmPolyBrepData> m_pPolyBrepData;
  QmCstPtr<Qm3DTessData> m_pTessellation;
};
