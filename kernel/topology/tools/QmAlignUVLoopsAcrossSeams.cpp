/*
 * Closes UV loops that jump from one side of a closed surface's domain to the other. For each face
 * a FaceFrame gathers extents, margins and closed directions; the end points of a loop's UV curves
 * are copied out, and stPass plans a kind and a shift per co-edge on those copies alone. Curves
 * are translated only after a pass has succeeded, so a refused loop keeps its curves.
 */
#include "topology/tools/QmAlignUVLoopsAcrossSeams.h"

#include <cmath>
#include <vector>

#include "base/QmTArray.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmUVCurveSupport.h"

namespace QmBrepDataTools {

namespace {

enum : uint32_t { kNoMove = 0, kMoveU = 1, kMoveV = 2, kJumpBoth = 3 };

// du and dv are the domain's extents; mu and mv, a hundredth of them, are how far a point may lie
// beyond a side before OutsideU or OutsideV reports it. For u from 0 to 10 the margin is 0.1:
// 10.05 passes, 10.2 does not.
struct FaceFrame {
  const QmgSurface* surface = nullptr;
  QmgDomain domain;
  double du = 0.0, dv = 0.0, mu = 0.0, mv = 0.0;
  bool closedU = false, closedV = false;
  double tolerance = 0.0;
  bool OutsideU(double u) const { return u < domain.m_min.m_dX - mu || u > domain.m_max.m_dX + mu; }
  bool OutsideV(double v) const { return v < domain.m_min.m_dY - mv || v > domain.m_max.m_dY + mv; }
};

QmgVector2d stMoved(const QmgVector2d& p, uint32_t kind, double shift) {
  if (kind == kMoveU) return QmgVector2d(p.m_dX + shift, p.m_dY);
  if (kind == kMoveV) return QmgVector2d(p.m_dX, p.m_dY + shift);
  return p;
}

// One pass from co-edge `from`; false when the loop does not close.
bool stPass(const FaceFrame& f, const std::vector<QmgVector2d>& start, const std::vector<QmgVector2d>& end,
            uint32_t from, std::vector<uint32_t>& kind, std::vector<double>& shift) {
  const uint32_t n = static_cast<uint32_t>(start.size());
  kind.assign(n, kNoMove);
  shift.assign(n, 0.0);
  for (uint32_t i = from; i < n; ++i) {
    const uint32_t p = i == 0 ? n - 1 : i - 1;
    // The previous end is taken where its own planned shift puts it, so shifts carry along the
    // loop. With u from 0 to 10, an end at 9.98 and a start at 0.01, the gap 9.97 exceeds 5 and
    // becomes the shift; if that curve ended at 0.02, its end now counts as 9.99.
    const QmgVector2d e = stMoved(end[p], kind[p], shift[p]);
    if ((kind[p] == kMoveU && f.OutsideU(e.m_dX)) || (kind[p] == kMoveV && f.OutsideV(e.m_dY))) return false;
    const QmgVector2d& s = start[i];
    if (f.closedU && std::fabs(s.m_dX - e.m_dX) > f.du / 2) {
      // A jump in both directions gets no shift. Nor does a start at a singular point, where
      // different parameters can mean the same point in space.
      if (f.closedV && std::fabs(s.m_dY - e.m_dY) > f.dv / 2) {
        kind[i] = kJumpBoth;
      } else if (!f.surface->IsSingularAt(s, f.tolerance)) {
        kind[i] = kMoveU;
        shift[i] = e.m_dX - s.m_dX;
      }
    } else if (f.closedV && std::fabs(s.m_dY - e.m_dY) > f.dv / 2) {
      if (!f.surface->IsSingularAt(s, f.tolerance)) {
        kind[i] = kMoveV;
        shift[i] = e.m_dY - s.m_dY;
      }
    }
  }
  // A pass from 0 compared the first co-edge with the last one's unshifted end, and a pass from 1
  // did not compare it at all, so the closure is tested here with the final shifts.
  const QmgVector2d e = stMoved(end[n - 1], kind[n - 1], shift[n - 1]);
  const QmgVector2d s = stMoved(start[0], kind[0], shift[0]);
  if (f.OutsideU(e.m_dX) || f.OutsideV(e.m_dY)) return false;
  return !(std::fabs(s.m_dY - e.m_dY) > f.dv / 2 || std::fabs(s.m_dX - e.m_dX) > f.du / 2);
}

uint32_t stAlignUVLoopsAcrossSeams(QmBrepData* body) {
  bool moved = false;
  const uint32_t r = ForEachSurfaceFace(body, true, [&](QmFace& face, const QmgSurface& surface, bool&) {
    const double tol = body->GetTolerance();
    FaceFrame f;
    f.surface = &surface;
    f.domain = f.surface->GetDomain();
    f.du = f.domain.m_max.m_dX - f.domain.m_min.m_dX;
    f.dv = f.domain.m_max.m_dY - f.domain.m_min.m_dY;
    f.mu = f.du / 100;
    f.mv = f.dv / 100;
    f.closedU = IsClosedDirection(*f.surface, true, tol);
    f.closedV = IsClosedDirection(*f.surface, false, tol);
    f.tolerance = tol;
    if (!f.closedU && !f.closedV) return 0u;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      QmLoop* loop = face.GetLoop(l);
      if (loop == nullptr || loop->GetCoEdgeCount() < 2) continue;
      const uint32_t n = loop->GetCoEdgeCount();
      std::vector<QmgVector2d> start(n, QmgVector2d(0, 0)), end(n, QmgVector2d(0, 0));
      for (uint32_t i = 0; i < n; ++i) {
        loop->GetCoEdge(i)->GetUVStartPoint(start[i]);
        loop->GetCoEdge(i)->GetUVEndPoint(end[i]);
      }
      std::vector<uint32_t> kind;
      std::vector<double> shift;
      if (!stPass(f, start, end, 0, kind, shift) && !stPass(f, start, end, 1, kind, shift)) return kQmToolRefused;
      for (uint32_t i = 0; i < n; ++i) {
        if (kind[i] != kMoveU && kind[i] != kMoveV) continue;
        const double su = kind[i] == kMoveU ? shift[i] : 0.0, sv = kind[i] == kMoveV ? shift[i] : 0.0;
        if (uint32_t s = TranslateUVCurve(*loop->GetCoEdge(i), su, sv); s != 0) return s;
        moved = true;
      }
    }
    return 0u;
  });
  if (r != 0) return r;
  return moved ? kQmToolChanged : 0;
}

}  // namespace

uint32_t AlignUVLoopsAcrossSeams(QmBrepData* body) {
  return RunGuarded([&] { return stAlignUVLoopsAcrossSeams(body); });
}

}  // namespace QmBrepDataTools
