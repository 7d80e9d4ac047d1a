#include "tessellation/QmPoolOfPoints.h"

namespace {
using QmPoolOf3d = QmPoolOf<3, QmgVector3d>;
}
QM_CHECK_IDENTITY(QmPoolOfPoints, QmPoolOf3d);

QmPoolOfPoints::~QmPoolOfPoints() = default;
