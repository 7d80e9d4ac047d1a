#pragma once
// The sewing entry: separate or partly connected B-rep models become models
// whose faces share edges and vertices. Coincident vertices merge, pairs of
// free co-edges along the same geometry become one edge, vertices on free
// edges of other faces are imprinted there, and every connected piece of
// the result becomes a new oriented model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"

class QmBrepModel;
class TProgress;

namespace QmKernelTools::Sewing {

// tolerance: the largest gap closed, in model units. The output holds a
// counted reference to each result: the models that need no sewing
// themselves, and the new ones (whose only holder it then is). 0 with
// output filled (emptied first); 20 for a tolerance not greater
// than 0, infinite or not a number (output untouched); 200 for a null input model;
// 300 when the progress asked to stop; 301 for an unexpected exception;
// 305 when memory ran out; a failing step's status. On every failure but
// the bad tolerance the output is emptied.
QM_KERNEL_API uint32_t Sew(const QmTArray<QmBrepModel*>& inputs, const double& tolerance,
                           QmCountedPtrArray<QmBrepModel>& output, bool preferOpenShellOrientation,
                           TProgress* progress);

}  // namespace QmKernelTools::Sewing
