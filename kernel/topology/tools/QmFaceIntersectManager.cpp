#include "topology/tools/QmFaceIntersectManager.h"

QM_CHECK_IDENTITY(QmFaceIntersectManager, QmgCountedObjectWithType);

QmFaceIntersectManager::~QmFaceIntersectManager() = default;
