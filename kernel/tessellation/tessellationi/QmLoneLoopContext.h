#pragma once
// What a loop of a face needs to be tessellated on its own, outside the
// face pass of its body, when the caller gives neither a topology context
// nor an edge map: the request gets an edge map of its own (the loop's
// edges are tessellated afresh and shared with nothing else), a default
// topology context gives the tolerances, and the face's UV domain bounds
// the loop.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "topology/QmTopoContext.h"

class QmFace;
class QmGraphicParameters;

struct QmLoneLoopContext {
  QmCstPtr<QmTopoContext> m_pContext;
  QmgDomain m_oDomain;
};

// Puts a fresh, initialised edge map into the request (releasing the one it
// held) and returns a new default topology context with the face's UV
// domain.
QM_KERNEL_API QmLoneLoopContext PrepareLoneLoopContext(const QmFace& face, QmGraphicParameters& request);
