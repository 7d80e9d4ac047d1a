#include "view/QmDrawingBlock.h"

QM_CHECK_IDENTITY(QmDrawingBlock, QmDrawingRepresentationItem);

QmDrawingBlock::~QmDrawingBlock() = default;
