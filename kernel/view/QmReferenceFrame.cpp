#include "view/QmReferenceFrame.h"

QM_CHECK_IDENTITY(QmReferenceFrame, QmAnnotationTreeElement);

QmReferenceFrame::~QmReferenceFrame() = default;
