#pragma once
// The box of an item's geometry carried through a transformation: the box
// of its transformed points, not of its transformed box corners, so that a
// rotated item is bounded as tightly as an unrotated one.
#include "qmkgeom/QmgBox.h"

class QmMatrix;
class QmRepresentationItem;

// The transformed points of the item's tessellation, of a point set or
// point, or the transformed control points of a B-rep whose faces are all
// B-spline surfaces (the control hull that bounds it untransformed too).
// False for other items: their transformed box corners bound them.
bool ComputeTransformedItemBox(QmRepresentationItem& item, const QmMatrix& matrix, QmgBox& box);
