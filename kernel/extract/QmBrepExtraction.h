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
#include "extract/QmExtractedItems.h"

class QmBrepExtractParameters;
class QmBrepModel;
class QmExtractParameters;
class QmRepresentationItem;

// Empties the request's result array and fills it, face by face, for a
// surface model (solids and shells give nothing). 0; 200 without result
// array; 20 for a tolerance that is not positive while B-spline geometry is
// to be recognised (modes 1 and 3); -1 when the model's box cannot be
// computed; the status of a failed loop collection (earlier items stay).
QM_KERNEL_API uint32_t ExtractBrepModelParameters(QmBrepModel& model, QmExtractParameters& parameters);

// The selection form, into the request's result array: with the face,
// loop and edge indexes of the request (-1: none) set, the curve of that
// co-edge named "Edges 3d <edge> Loop <loop>"; with the face alone, the
// items of that face's own model without its edge curves (its basis
// surface and the construction geometry of its surface), and, when that is
// the basis surface alone and the face is bounded by two parallel circles
// and two lines that make one angle with the line between their centres,
// the first circle and that line, from the second centre to the first.
// No face, or a loop without its edge (or the reverse): nothing. 0; 200
// without result array or pure face; for an edge, the status of the
// model's co-edge curve (QmBrepModel::GetCoEdgeCurve); 0xFFFFFFFF for a
// face out of range; -1 when the face model's extraction fails.
QM_KERNEL_API uint32_t ExtractBrepModelSelection(QmBrepModel& model, QmBrepExtractParameters& selection);

// Of the curve items, in order, the first two circles and the first two
// lines: when the circles are parallel, their centres differ in their
// third coordinate and both lines make one angle with the line between the
// centres, appends to out a curve item of the first circle and one of the
// segment from the second centre to the first, and answers true.
QM_KERNEL_API bool AppendAxisOfCircularEdges(const QmExtractedItems& edges, QmExtractedItems& out);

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
