#pragma once
// QmUsedGraphics: the collection of the graphics a PRC write uses, which
// the entities that refer to graphics fill while the model is prepared
// (MarkUsedGraphics of texture applications and texture definitions): the
// globals of each file structure then hold exactly what is marked. The
// indexes are those of the session's tables; the collection ignores
// invalid and repeated ones.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmUsedGraphics {
 public:
  virtual ~QmUsedGraphics();
  virtual void MarkMaterial(int32_t sessionIndex) = 0;
  virtual void MarkTextureDefinition(int32_t sessionIndex) = 0;
  virtual void MarkPicture(int32_t sessionIndex) = 0;
};
