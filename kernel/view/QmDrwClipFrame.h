#pragma once
// QmDrwClipFrame: the clipping frame of a drawing view: a rectangle (kind
// 0) or a closed 2D curve (kind 2) with its parameter-space domain, two
// flags, a line-style index, a further reference and, once tessellated, its
// stored 2D wire tessellation (not written to files). Type id 1000554, PRC
// type 1305.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "core/QmCstPtr.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

class QM_KERNEL_API QmDrwClipFrame : public QmgCountedObjectWithType {
  QM_IDENTITY(QmDrwClipFrame)

 public:
  // The empty domain (1, 0, -1, 0); no contour; flags 0; kind -1 (none);
  // no style (65535); no further reference; no stored tessellation.
  QmDrwClipFrame() = default;
  QmDrwClipFrame(const QmDrwClipFrame&) = default;
  ~QmDrwClipFrame() override;

  // Kind 0 with the box as domain when maximum x >= minimum x and maximum
  // y >= minimum y; otherwise 20 and nothing changes.
  uint32_t SetRectangle(double minX, double minY, double maxX, double maxY);
  // A closed curve of dimension 2 becomes the contour (counted), its 2D box
  // over its own interval the domain, and the kind 2. 200 for null; 20 for
  // another dimension or an open curve; a failure of the curve's box is
  // passed on. Nothing changes on failure.
  uint32_t SetCurve(QmgCurve* curve);

  double m_adDomain[4] = {1.0, 0.0, -1.0, 0.0};  // min u, min v, max u, max v
  QmgCountedPtr<QmgCurve> m_pContour;
  uint8_t m_ucFlagA = 0;
  uint8_t m_ucFlagB = 0;
  int32_t m_iKind = -1;
  uint16_t m_usStyle = 65535;
  QmgCountedPtr<QmgCountedObject> m_pFurtherReference;
  // Counted; copies share it.
  QmCstPtr<QmStoredW2DTessData> m_pStoredTessellation;
};
