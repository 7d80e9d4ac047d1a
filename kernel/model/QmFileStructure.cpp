#include "model/QmFileStructure.h"

QM_CHECK_IDENTITY(QmFileStructure, QmPRCBase);

QmFileStructure::~QmFileStructure() = default;
