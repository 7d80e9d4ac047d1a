#include "markup/QmKRiView.h"

QM_CHECK_BASE_IDENTITY(QmKRiView, QmKRiView, QmKRiMarkup);

QmKRiView::~QmKRiView() = default;
