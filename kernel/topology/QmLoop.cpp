#include "topology/QmLoop.h"

QM_CHECK_IDENTITY(QmLoop, QmTopoItem);
QM_CHECK_IDENTITY(QmComputedLoop, QmLoop);
QM_CHECK_IDENTITY(QmOuterLoop, QmComputedLoop);

QmLoop::~QmLoop() = default;
QmComputedLoop::~QmComputedLoop() = default;
QmOuterLoop::~QmOuterLoop() = default;
