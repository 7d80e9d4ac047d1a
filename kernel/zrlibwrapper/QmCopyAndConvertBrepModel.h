#pragma once
// The copy-and-convert of a B-rep model: the source model's body is
// converted into a new body whose curves and surfaces are of the kinds the
// options allow (QmCopyAndConvertOptions), the new body becomes the target
// model's, and it is then cleaned up as the options ask (uv curves clamped
// and checked, missing uv or 3D curves computed, faces split at seams,
// scale baked in, shared geometry duplicated, planes converted, the source
// faces told which new faces came from them). CopyAndConvertBrepModelEntry
// has the form of the B-rep model conversion (QmBrepModelBridgeFunction).
//
// Statuses: 0; the body conversion's (-1 becomes 13 when the driver does
// not go on after it); 13 planes not converted; 16 3D edge curves not
// computed or not converted; 17 uv curves not clamped; 18 the context
// surface pass did not run; 19 shared geometry not duplicated; the face
// splitter's (QmKernelTools::SplitFaces, run with the options' split,
// keep-partial-result and progress settings when a split is due or UV
// curves are to be made); -1 or 200 from the source-face step. Every failure is traced.
// The target is never deleted here: the caller decides from the status
// and the keep-partial-result flag. The entry is registered as the B-rep
// model's conversion (QmBrepModelBridgeServices) when the library loads.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBrepData;
class QmBrepModel;
struct QmCopyAndConvertOptions;
struct QmNurbProblem;

// reports (may be null): the body conversion's problems are appended,
// then a record (connex, shell, face, the face type id, the status) for
// each face whose split failed.
QM_KERNEL_API uint32_t CopyAndConvertBrepModel(const QmBrepModel& source, const QmCopyAndConvertOptions& options,
                                               QmBrepModel& target, QmTArray<QmNurbProblem>* reports);

// The options are a QmCopyAndConvertOptions record (null: its defaults);
// no exception leaves it.
QM_KERNEL_API uint32_t CopyAndConvertBrepModelEntry(const QmBrepModel& source, const uint8_t* options,
                                                    QmBrepModel& target, void* extra);

// Every co-edge with an edge curve and no uv curve gets the one uv image
// of that curve on its face's surface when exactly one comes out; the
// others stay without ("QMKERNEL_COMPUTEUVNOSPLIT_FAILURE" recorded). 0,
// or the failure of collecting the co-edges.
QM_KERNEL_API uint32_t ComputeMissingUVCurvesWithoutSplit(QmBrepData& body);

// Inverts the conversion's face tags (additional data of kind 106 on each
// new face holding the global index of its source face): each source face
// receives, in a kind-106 record of its own, the global indices of the new
// faces made from it. -1 when the bodies differ in connex count, a new
// connex has fewer faces than its source or a tag holds other than one
// index in range; 200 for a new face without tag.
QM_KERNEL_API uint32_t RecordSourceFaceIndices(QmBrepData& source, QmBrepData& converted);

// Bakes the model scale times the factor into the body (the model scale
// then 1); nothing when that differs from 1 by less than 1e-12. 0, 200
// (traced) without body, or the failing step's status (traced).
QM_KERNEL_API uint32_t BakeModelScale(QmBrepModel& model, double factor);
