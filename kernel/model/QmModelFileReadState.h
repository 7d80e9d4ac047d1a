#pragma once
// QmModelFileReadState: what a reader leaves with the model file it read
// so that the model can be read further later (the geometry that a read
// at a higher loading level passed over, serialization/prc/QmDeferredGeometry.h).
//
// The model file owns it alone (QmModelFile::SetReadState) and destroys it
// first when the model file is destroyed, while every entity of the model
// that the state refers to is still alive.
#include "base/QmKernelExport.h"

class QM_KERNEL_API QmModelFileReadState {
 public:
  QmModelFileReadState() = default;
  QmModelFileReadState(const QmModelFileReadState&) = delete;
  QmModelFileReadState& operator=(const QmModelFileReadState&) = delete;
  virtual ~QmModelFileReadState() = default;
};
