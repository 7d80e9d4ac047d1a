#include "graphic/QmLayer.h"

QM_CHECK_IDENTITY(QmLayer, QmStep);

QmLayer::~QmLayer() = default;
