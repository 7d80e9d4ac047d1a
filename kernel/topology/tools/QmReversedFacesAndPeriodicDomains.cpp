/*
 * Two passes change how faces are parametrized without moving them in space: one exchanges u and v
 * on faces that their shell holds reversed, the other moves periodic directions by whole periods
 * towards given start values. Both give the face a clone of its surface, adapt the stored UV
 * domain if there is one, and then send the parameter curves through the same change as a
 * placement. The stored domain has to be read before the clone is set, because an empty one stands
 * for the surface's.
 */
#include "topology/tools/QmReversedFacesAndPeriodicDomains.h"

#include <cmath>
#include <set>

#include "base/TPrintFunctions.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolOwnContext.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

void PrintFailure(const char16_t* message) {
  if (g_PrintFunctions.m_error != nullptr) g_PrintFunctions.m_error(nullptr, u"%s", message);
}

// Every distinct parameter curve of the face moved by the placement, each
// once (co-edges may share one).
uint32_t TransformUVCurves(QmFace& face, const QmgAxis2Placement& placement) {
  // A curve used by two co-edges would otherwise be moved twice, and a swap done twice cancels
  // itself.
  std::set<QmgCurve*> done;
  QmCountedPtrArray<QmCoEdge> coEdges;
  face.GetCoEdges(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmgCurve* uv = coEdges.GetAt(i)->GetUVCurve();
    if (uv == nullptr || !done.insert(uv).second) continue;
    // The curves are changed in place, so a failure leaves those before it already moved.
    const uint32_t status = uv->Transform(placement);
    if (status != 0) return status;
    coEdges.GetAt(i)->DropCached3DCurve();
  }
  return 0;
}

// The face's UV domain as stored (empty: the surface's own).
QmgDomain StoredDomain(const QmFace& face) { return face.GetStoredUVDomain(); }

// The allowance grows with the values but never falls below 1e-12: around 0 it is 1e-12, around
// 999 it is 1e-9.
bool SameParameter(double a, double b) {
  return std::fabs(a - b) < (std::max(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12;
}

}  // namespace

namespace QmBrepDataTools {

static uint32_t stSwapUVOfReversedFaces(QmBrepData& body) {
  QmTopoContext* context = body.GetTopoContext();
  // Only a context with several bodies is refused; a body without a context is still worked on.
  if (context != nullptr && context->GetNumberOfBodies() > 1) return kQmToolRefused;
  // (u, v) -> (v, u).
  QmgAxis2Placement swap;
  // x and y trade places, so (3, 5) becomes (5, 3). z is reversed to keep the placement
  // right-handed.
  swap.m_xAxis = QmgVector3d(0, 1, 0);
  swap.m_yAxis = QmgVector3d(1, 0, 0);
  swap.m_zAxis = QmgVector3d(0, 0, -1);
  uint32_t result = 0;
  for (uint32_t c = 0; c < body.GetConnexArray().m_uiCount; ++c) {
    QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = connex->GetShell(s);
      if (shell == nullptr) continue;
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
        QmFace* face = shell->GetFace(f);
        // Orientation 0 marks the reversed faces. They leave the loop with 1, so running the pass
        // again skips them.
        if (face == nullptr || face->GetSurface() == nullptr || shell->GetFaceOrientation(f) != 0) continue;
        QmgCountedPtr<QmgSurface> copy;
        if (face->GetSurface()->Clone(&copy) != 0 || !copy) {
          PrintFailure(u"Copy Surf Swap UV Failure\n");
          result = kQmToolRefused;
          continue;
        }
        // Exchanging the parameters reverses the surface normal. Together with the face
        // orientation going from 0 to 1 the face keeps the same outer side.
        copy->SwapUV();
        // Read before the face takes the copy: an empty domain stands for
        // the surface's, which the copy has swapped already.
        const QmgDomain own = StoredDomain(*face);
        face->SetSurface(copy.Get());
        if (!own.IsEmpty())
          face->SetUVDomain(QmgDomain(own.m_min.m_dY, own.m_min.m_dX, own.m_max.m_dY, own.m_max.m_dX));
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
          QmLoop* loop = face->GetLoop(l);
          // The exchange mirrors the parameter plane, so a loop that ran one way round now runs
          // the other.
          if (loop != nullptr) loop->SetOrientation(loop->GetOrientation() == 0 ? 1 : 0);
        }
        if (TransformUVCurves(*face, swap) != 0) {
          PrintFailure(u"Swap UV Failure\n");
          result = kQmToolRefused;
        }
        shell->SetFace(f, QmCstPtr<QmFace>(face), 1);
      }
    }
  }
  return result;
}

static uint32_t stShiftPeriodicDomains(QmBrepData& body, const double* firstReference, const double* profileReference,
                              const double* sphereReference, const double* torusReference, uint8_t clampToPeriod) {
  QmTopoContext* context = nullptr;
  const uint32_t own = QmToolOwnContext(body, context, kUnit);
  if (own != 0) return own;
  QmCountedPtrArray<QmFace> faces;
  context->CollectFaces(faces, &body, true);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace& face = *faces.GetAt(i);
    const QmgSurface* surface = face.GetSurface();
    if (surface == nullptr) continue;
    const bool sphere = dynamic_cast<const QmgSphere*>(surface) != nullptr;
    const bool torus = dynamic_cast<const QmgTorus*>(surface) != nullptr;
    const bool revolution = sphere || torus || dynamic_cast<const QmgSurfOfRevolution*>(surface) != nullptr ||
                            dynamic_cast<const QmgCylinder*>(surface) != nullptr ||
                            dynamic_cast<const QmgCone*>(surface) != nullptr;
    if (!revolution) continue;
    // On a surface with exchanged parameters the turning angle is v, so the two references are
    // crosswise as well. A null reference leaves its direction untouched.
    const bool swapped = surface->HasReversedOrientation();
    const double* second = sphere ? sphereReference : torus ? torusReference : profileReference;
    const double* references[2] = {swapped ? second : firstReference, swapped ? firstReference : second};
    const QmgDomain domain = surface->GetDomain();
    double lows[2] = {domain.m_min.m_dX, domain.m_min.m_dY}, highs[2] = {domain.m_max.m_dX, domain.m_max.m_dY};
    double shifts[2] = {0.0, 0.0};
    bool changed = false, clamped = false;
    for (int d = 0; d < 2; ++d) {
      const bool uDirection = d == 0;
      if (references[d] == nullptr || !surface->IsPeriodicInDirection(uDirection)) continue;
      const double r = *references[d], period = surface->GetPeriod(uDirection);
      if (!(period > 0.0)) continue;
      const double low = lows[d], high = highs[d];
      // Whole periods bring the start into the period that begins at r. With r = 0 and a period of
      // 360, a start of -90 gives floor(-0.25) = -1, a shift of +360 and a new start of 270.
      double s = -std::floor((low - r) / period) * period;
      // A start just below r through rounding would land almost a full period too high: -1e-14
      // goes to 360. Taking one period back leaves it at r. Ranges without width are exempt.
      if (SameParameter(low + s, r + period) && high - low > 1e-12) s -= period;
      // A sphere's latitude spans half a turn.
      const bool latitude = sphere && (swapped ? uDirection : !uDirection);
      const double span = latitude ? 0.5 * period : period;
      shifts[d] = s;
      // A range that sticks out past the end is widened to the whole span: [270, 450] with r = 0
      // and a span of 360 becomes [0, 360]. The curves still move only by the whole periods in s.
      if (high + s > r + span || clampToPeriod != 0) {
        lows[d] = r;
        highs[d] = r + span;
        clamped = changed = true;
      } else if (std::fabs(s) >= 1e-12) {
        lows[d] = low + s;
        highs[d] = high + s;
        changed = true;
      } else {
        // Cleared to an exact zero, because the other direction may still cause a move and would
        // carry this rounding remainder into the curves.
        shifts[d] = 0.0;
      }
    }
    if (!changed) continue;
    // A surface of the face's own: other faces may share this one.
    QmgCountedPtr<QmgSurface> moved;
    uint32_t status = surface->Clone(&moved);
    if (status == 0 && !moved) status = kQmToolMissing;
    const QmgDomain newDomain(lows[0], lows[1], highs[0], highs[1]);
    if (status == 0) status = moved->SetDomain(newDomain);
    // The face has not been touched yet at this point, but faces handled earlier keep their new
    // surfaces.
    if (status != 0) return Trace(status, __LINE__);
    const QmgDomain own = StoredDomain(face);
    face.SetSurface(moved.Get());
    // An empty stored domain stays empty and so follows the new surface. After clamping, the face
    // takes the surface's new domain in both directions.
    if (!own.IsEmpty()) {
      face.SetUVDomain(clamped ? newDomain
                               : QmgDomain(own.m_min.m_dX + shifts[0], own.m_min.m_dY + shifts[1],
                                           own.m_max.m_dX + shifts[0], own.m_max.m_dY + shifts[1]));
    }
    // Default axes with a shifted origin make a pure translation in the parameter plane, by the
    // same amounts as the domain.
    QmgAxis2Placement shift;
    shift.m_origin = QmgVector3d(shifts[0], shifts[1], 0.0);
    status = TransformUVCurves(face, shift);
    if (status != 0) return Trace(status, __LINE__);
  }
  return 0;
}

}  // namespace QmBrepDataTools

namespace QmBrepDataTools {

uint32_t SwapUVOfReversedFaces(QmBrepData& body) {
  return QmToolGuarded(kUnit, [&] { return stSwapUVOfReversedFaces(body); });
}

uint32_t ShiftPeriodicDomains(QmBrepData& body, const double* firstReference, const double* profileReference,
                              const double* sphereReference, const double* torusReference, uint8_t clampToPeriod) {
  return QmToolGuarded(kUnit, [&] { return stShiftPeriodicDomains(body, firstReference, profileReference, sphereReference, torusReference, clampToPeriod); });
}

}  // namespace QmBrepDataTools
