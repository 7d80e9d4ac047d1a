#include "util/QmLogManager.h"

QmLogManager::~QmLogManager() = default;
