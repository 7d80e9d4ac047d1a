#pragma once
// Where the object model finds the global session's colour table and
// line-style table. The session creates its graphics tables and records
// them here (and clears them when it goes); without a table, colours and
// styles cannot be stored and the style rules of the cascade are skipped.
#include "base/QmKernelExport.h"

class QmRgbColors;
class QmCategory1LineStyles;

struct QmSessionGraphicsTables {
  QmRgbColors* colours = nullptr;
  QmCategory1LineStyles* lineStyles = nullptr;
};

QM_KERNEL_API QmSessionGraphicsTables& SessionGraphicsTables();
