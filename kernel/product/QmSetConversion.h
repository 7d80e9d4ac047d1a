#pragma once
// Turning the generic sets of a model into geometric sets: points, curves
// and single-face B-rep models go to the geometric set's point, curve and
// surface lists, nested sets are converted the same way, anything else is
// kept as a further item.
#include "base/QmKernelExport.h"

class QmSet;
class QmGeometricSet;

// A new geometric set (count 0) holding the set's content: a copy of its
// graphics, a placement sharing the set's transformation (an identity one
// gives none), then each element in order as above. Null for a null set.
QM_KERNEL_API QmGeometricSet* ConvertSetToGeometricSet(const QmSet* set);
