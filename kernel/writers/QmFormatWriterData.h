#pragma once
// The option blocks of the writer formats whose own settings the writer
// modules define (writers/QmFormatWriterDataKinds.def): each is a model-file
// block that answers its format's index.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "writers/QmModelFileWriterData.h"

#define QM_FORMAT_WRITER_DATA(Name, Index)                                   \
  class QM_KERNEL_API Qm##Name##ModelFileWriterData : public QmModelFileWriterData { \
   public:                                                                   \
    static constexpr int32_t kFormatIndex = Index;                           \
    ~Qm##Name##ModelFileWriterData() override;                               \
    int32_t GetFormatIndex() const override { return kFormatIndex; }         \
  };
#include "writers/QmFormatWriterDataKinds.def"
