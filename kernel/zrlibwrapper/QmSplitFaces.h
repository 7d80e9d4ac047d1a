#pragma once
// The face splitting of a body: each face is cut so that it can be
// described inside one period of its surface's parameters (along the seams
// of its surface, and along its loops on request). The geometry library
// cuts the faces one by one through the face bridge; each face is then
// replaced in its shell by its first piece and the other pieces are
// appended to the same shell.
//
// The body is prepared first (QmKernelTools::PrepareBrepForFaceSplit). A
// face whose conversion fails is tried up to three times: again after its
// precise tolerances are computed, and a third time with the context
// tolerance lowered to a tenth of its shortest edge when that edge is
// shorter than five times the tolerance (the tolerance is restored after
// the face, also when it fails). Inside each try the seam is moved away
// from the face when the plain conversion fails (QmSplitFaceAtSeams.h).
// With m_bSplitLoops the library then cuts the face (or its seam split's
// pieces) through its holes, so that every piece is bounded by one loop.
//
// The B-rep tools' table (topology/tools/QmBrepToolsServices.h) holds the
// splitting of every face at its seams and along its loops, which physical
// properties, the conversion to NURBS and the copy-and-convert run.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "topology/tools/QmSplitFacesOptions.h"

class QmBrepData;

namespace QmKernelTools {

// 0 when every face was split; the status of the preparation (nothing
// split then); the status of the first failing face (14 the seam split or
// the collection of the pieces failed, 15 the loop split failed): at once
// unless m_bContinueOnFailure, else after every face; 300 when the
// progress range asks to stop (after the current face). The faces split
// before a failure stay split. Each failing face appends a record to
// failures when given (connex, shell and face indexes, the face type id,
// the status). At the end the context's no-split bit is cleared when
// (m_bIgnoreSurfaceClosure or m_bForce) and not m_bSkipFacesWithUVCurves,
// the vertices are rebuilt and the edge-to-co-edge map is dropped. No
// exception leaves it (301, or 305 for an allocation failure).
QM_KERNEL_API uint32_t SplitFaces(QmBrepData& body, const SplitFacesOptions& options,
                                  QmTArray<QmTopoItemFailure>* failures);

}  // namespace QmKernelTools
