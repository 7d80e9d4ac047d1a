#include "view/QmDrwClipFrame.h"

QM_CHECK_IDENTITY(QmDrwClipFrame, QmgCountedObjectWithType);

QmDrwClipFrame::~QmDrwClipFrame() = default;
