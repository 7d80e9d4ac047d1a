#pragma once
// Construction geometry of B-rep models: per face its basis surface as a
// model of its own, the construction geometry of its surface and the 3D
// curves of its loops; one face of an item as an item of its own; and the
// axes of the faces that are pieces of cylinders.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "extract/QmCanonicFaceAxe.h"

class QmBrepModel;
class QmExtractParameters;
class QmRepresentationItem;

// Empties the request's result array and fills it, face by face, for a
// surface model (solids and shells give nothing). 0; 200 without result
// array; 20 for a tolerance that is not positive while B-spline geometry is
// to be recognised (modes 1 and 3); -1 when the model's box cannot be
// computed; the status of a failed loop collection (earlier items stay).
QM_KERNEL_API uint32_t ExtractBrepModelParameters(QmBrepModel& model, QmExtractParameters& parameters);

// out := a new single-face item (held by out alone) of face index of
// the item's one B-rep model, named "Extracted face". 0; 200 for a null
// item; -1 when the item has not exactly one B-rep model or the face
// cannot be made.
QM_KERNEL_API int32_t ExtractFace(const QmRepresentationItem* item, uint32_t index,
                                  QmCstPtr<QmRepresentationItem>& out);

// Empties axes and appends a record per face (face, or every face when face
// is not one of the model's) whose surface, as stored or recognised within
// the model's tolerance, is a cylinder or a cone. 0; -1 when the item has
// not exactly one B-rep model.
QM_KERNEL_API int32_t ExtractCanonicFaceAxes(const QmRepresentationItem* item,
                                             QmCountedPtrArray<QmCanonicFaceAxe>& axes, int32_t face);
