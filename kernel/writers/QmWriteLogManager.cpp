#include "writers/QmWriteLogManager.h"

QmWriteLogManager::~QmWriteLogManager() = default;
