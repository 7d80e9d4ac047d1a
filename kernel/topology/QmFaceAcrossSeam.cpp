/*
 * Adds up, loop by loop, how far the UV end points of the co-edges travel in both parameter
 * directions. A face qualifies only if every loop goes once round the one direction and comes back
 * to its starting level in the other. The loop with the lowest level then decides: the answer is
 * true when the face lies on that loop's lower side.
 */
#include "topology/QmFaceAcrossSeam.h"

#include <cmath>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

bool FaceLiesAcrossSeam(const QmFace& face, bool acrossU) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || !surface->IsClosedInDirection(acrossU) || !surface->IsClosedInDirection(!acrossU))
    return false;
  const QmgDomain s = surface->GetDomain();
  const double period = acrossU ? s.m_max.m_dX - s.m_min.m_dX : s.m_max.m_dY - s.m_min.m_dY;
  const double round = acrossU ? s.m_max.m_dY - s.m_min.m_dY : s.m_max.m_dX - s.m_min.m_dX;
  // Written as negated comparisons so that a NaN extent is refused along with zero and negative
  // ones.
  if (!(period > 0.0) || !(round > 0.0)) return false;
  bool found = false, below = false;
  double lowest = 0.0;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr || loop->GetCoEdgeCount() == 0 || loop->GetOrientation() == 2) return false;
    double along = 0.0, rise = 0.0, level = 0.0;
    for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) {
      const QmCoEdge* coEdge = loop->GetCoEdge(i);
      QmgVector2d a, b;
      if (coEdge == nullptr || coEdge->GetUVCurve() == nullptr || coEdge->GetUVStartPoint(a) != 0 ||
          coEdge->GetUVEndPoint(b) != 0)
        return false;
      if (i == 0) level = acrossU ? a.m_dX : a.m_dY;
      along += acrossU ? b.m_dY - a.m_dY : b.m_dX - a.m_dX;
      rise += acrossU ? b.m_dX - a.m_dX : b.m_dY - a.m_dY;
    }
    // Any other loop bounds the face within the period.
    if (std::fabs(std::fabs(along) - round) > 1e-6 * round || std::fabs(rise) > 1e-6 * period) return false;
    // Left of travel along u is towards larger v, left of travel along v
    // towards smaller u.
    const bool forwards = loop->GetOrientation() != 0 ? along > 0.0 : along < 0.0;
    // With acrossU false, an unreversed loop whose along is +round has the face above it; if it is
    // the lowest loop, the result is false.
    const bool above = acrossU ? !forwards : forwards;
    if (!found || level < lowest) {
      found = true;
      lowest = level;
      below = !above;
    }
  }
  return found && below;
}

