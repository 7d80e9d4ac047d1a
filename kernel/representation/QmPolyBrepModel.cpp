#include "representation/QmPolyBrepModel.h"

QM_CHECK_IDENTITY(QmPolyBrepModel, QmRepresentationItem);

QmPolyBrepModel::~QmPolyBrepModel() = default;
