#include "view/QmDrawingSheetFormat.h"

QM_CHECK_IDENTITY(QmDrawingSheetFormat, QmMemoryManageableObject);

QmDrawingSheetFormat::~QmDrawingSheetFormat() = default;
