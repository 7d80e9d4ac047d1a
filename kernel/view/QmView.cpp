#include "view/QmView.h"

QM_CHECK_IDENTITY(QmView, QmStep);

QmView::~QmView() = default;
