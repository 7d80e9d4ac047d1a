#include "view/QmDrawingView.h"

QM_CHECK_IDENTITY(QmDrawingView, QmStep);

QmDrawingView::~QmDrawingView() = default;
