#include "tools/projectpointcloud/QmProjectPointCloudManager.h"

QM_CHECK_IDENTITY(QmProjectPointCloudManager, QmgCountedObjectWithType);

QmProjectPointCloudManager::~QmProjectPointCloudManager() = default;
