#include "topology/QmSingleWireBody.h"

QM_CHECK_IDENTITY(QmSingleWireBody, QmBody);

QmSingleWireBody::~QmSingleWireBody() = default;
