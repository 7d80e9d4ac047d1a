#pragma once
// QmKernelTools::HLR::HLRView: the view of a hidden-line computation: the
// matrix that takes model coordinates into view coordinates, the
// projection used for a perspective view, and the view rectangle outside
// which edges are clipped (an empty rectangle clips nothing).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::HLR {

class QM_KERNEL_API HLRView {
 public:
  const QmgDomain& GetViewRectangle() const { return m_sViewRectangle; }

  uint8_t m_bPerspective = 0;
  QmMatrix m_sViewMatrix;
  QmMatrix m_sProjectionMatrix;
  QmgDomain m_sViewRectangle;
};

}  // namespace QmKernelTools::HLR
