/*
 * Readies a request and a context for tessellating one loop alone; the new edge map is stored in
 * the request and initialised through it.
 */
#include "tessellation/tessellationi/QmLoneLoopContext.h"

#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "topology/QmFace.h"

QmLoneLoopContext PrepareLoneLoopContext(const QmFace& face, QmGraphicParameters& request) {
  request.m_pEdgeMap = new QmEdgeTessellationMap;
  request.m_pEdgeMap->Init();
  QmLoneLoopContext out;
  out.m_pContext = QmCstPtr<QmTopoContext>(new QmTopoContext);
  face.GetUVDomain(out.m_oDomain);
  return out;
}
