#pragma once
// The writer entry of a colour table: the writer plug-ins (kernel/writers)
// sit above the graphics tables and register it here. Unregistered: -1, as
// the writer table's default entry answers.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmRgbColors;
class QmModelFileWriterData;

struct QmRgbColorsServices {
  int32_t (*writeByPlugin)(QmRgbColors& colours, QmModelFileWriterData* writerData) = nullptr;
};

// The process-wide table.
QM_KERNEL_API QmRgbColorsServices& RgbColorsServices();
