#include "tessellation/QmPoolOf.h"

template <int N, class V>
QmPoolOf<N, V>::~QmPoolOf() = default;

template class QmPoolOf<3, QmgVector3d>;
template class QmPoolOf<2, QmgVector2d>;
