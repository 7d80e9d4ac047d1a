#include "product/QmFilter.h"

QM_CHECK_IDENTITY(QmFilter, QmPRCBase);

QmFilter::~QmFilter() = default;
