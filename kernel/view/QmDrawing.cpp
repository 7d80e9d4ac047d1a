#include "view/QmDrawing.h"

QM_CHECK_IDENTITY(QmDrawing, QmStep);

QmDrawing::~QmDrawing() = default;
