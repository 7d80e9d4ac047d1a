#include "tessellation/QmPoolOfSharedVectorUpdate.h"

template <int N, class V>
QmPoolOfSharedVectorUpdate<N, V>::~QmPoolOfSharedVectorUpdate() = default;

template class QmPoolOfSharedVectorUpdate<3, QmgVector3d>;
template class QmPoolOfSharedVectorUpdate<2, QmgVector2d>;

QmPoolOfSharedVector2dUpdate::~QmPoolOfSharedVector2dUpdate() = default;

QmPoolOfSharedVector3dUpdate::~QmPoolOfSharedVector3dUpdate() = default;
