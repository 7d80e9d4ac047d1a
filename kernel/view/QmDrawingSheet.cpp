#include "view/QmDrawingSheet.h"

QM_CHECK_IDENTITY(QmDrawingSheet, QmStep);

QmDrawingSheet::~QmDrawingSheet() = default;
