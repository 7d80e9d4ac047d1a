#include "tessellation/QmPoolOfPointsFastFind.h"

QM_CHECK_BASE_IDENTITY(QmPoolOfPointsFastFind, QmPoolOfPointsFastFind, QmPoolOfPoints);

QmPoolOfPointsFastFind::~QmPoolOfPointsFastFind() = default;
