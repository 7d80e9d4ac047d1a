#include "topology/QmFace.h"

QM_CHECK_IDENTITY(QmFace, QmTopoItem);

QmFace::~QmFace() = default;
