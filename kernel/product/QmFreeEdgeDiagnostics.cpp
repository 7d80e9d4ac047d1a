/*
 * Searches the tessellations of B-rep models for free edges and filiform triangles, adds up the
 * findings and, on request, turns them into curves and points. The search itself is a registered
 * function reached through TessellationDiagnosticServices. FindFreeEdgesAndFiliformTriangles walks
 * the parts and their items, tessellates models that have no tessellation yet, and passes the
 * index lists to BuildModelMarkers. Markers nest as one set per part, in it one per model, and in
 * that one per kind of defect.
 */
#include "product/QmFreeEdgeDiagnostics.h"

#include <cstdlib>

#include "base/QmString.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmProductTessellation.h"

// The local static is created at the first call, so a registration made while libraries load works
// whatever the order of initialisation.
QmTessellationDiagnosticServices& TessellationDiagnosticServices() {
  static QmTessellationDiagnosticServices services;
  return services;
}

namespace {

constexpr uint32_t kBrepModelType = 1000065;
constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;
// Tessellation for the diagnostic: the model's box diagonal / 2000, 40
// degrees, and the flag 8 added.
constexpr double kDiagnosticDivisor = 2000.0;
constexpr double kDiagnosticAngle = 40.0;
constexpr uint32_t kDiagnosticFlag = 8;

QmSet* NamedSet(const char16_t* name) {
  auto* set = new QmSet();
  set->SetNameW(name);
  return set;
}

// The point of a vertex index (as tessellations index their points: the
// position of the point's first coordinate, point number x 3), read as
// floats and widened; false when the index lies outside the coordinates.
bool PointAt(const QmBaseTessData& tessellation, unsigned int index, QmgVector3d& out) {
  const QmSharedFloatArray* holder = tessellation.GetCoordinatesHolder();
  const QmTArray<float>* coordinates = holder != nullptr ? &holder->m_aValues : nullptr;
  // The sum is taken in 64 bits, since an index near the 32-bit limit would wrap to a small number
  // and pass the test. With 9 coordinates, index 6 is the last one accepted (6 + 2 < 9) and 7 is
  // refused.
  if (coordinates == nullptr || uint64_t{index} + 2 >= coordinates->GetCount()) return false;
  const float* p = coordinates->GetData() + index;
  out = QmgVector3d(p[0], p[1], p[2]);
  return true;
}

QmString Formatted(const char16_t* format, int a, int b = 0, int c = 0) {
  QmString text;
  text.Format(format, a, b, c);
  return text;
}

void AddCurveItem(QmSet& set, QmgCountedPtr<QmgCurve>& curve, const QmString& name) {
  QmCstPtr<QmCurve> item = new QmCurve(curve.Get(), nullptr);
  item->SetName(name);
  set.m_aItems.Append(item.Get());
}

// The marker set of one B-rep model: "Filiform Tris" and "Free edges".
void BuildModelMarkers(QmSet& modelSet, const QmBaseTessData& tessellation, uint32_t code,
                       const QmTArray<unsigned int>& filiform, const QmTArray<unsigned int>& freeEdges) {
  // The code decides which lists are drawn: indices of a kind the code does not announce are
  // ignored here, though the caller's counters still include them.
  const bool hasFiliform = code == kQmFiliformTrianglesFound || code == kQmFreeEdgesAndFiliformTrianglesFound;
  const bool hasFreeEdges = code == kQmFreeEdgesFound || code == kQmFreeEdgesAndFiliformTrianglesFound;
  if (hasFiliform && filiform.GetCount() / 3 != 0) {
    QmCstPtr<QmSet> set = NamedSet(u"Filiform Tris");
    // The division drops an incomplete last triple: 7 indices give 2 triangles.
    for (uint32_t k = 0; k < filiform.GetCount() / 3; ++k) {
      QmgVector3d corners[3];
      bool ok = true;
      for (uint32_t c = 0; c < 3; ++c) ok = ok && PointAt(tessellation, filiform[3 * k + c], corners[c]);
      if (!ok) continue;  // an index outside the tessellation has no position to show
      QmgCountedPtr<QmgCurve> curve;
      if (QmKGeomCreatePolylineCurve(corners, 3, 3, &curve) != 0 || curve.Get() == nullptr) continue;
      // k also counts skipped triangles, so the number in the name is the triangle's position in
      // the search result.
      AddCurveItem(*set, curve, Formatted(u"Filiform Tri%d", static_cast<int>(k)));
    }
    modelSet.m_aItems.Append(set.Get());
  }
  if (hasFreeEdges && freeEdges.GetCount() / 2 != 0) {
    QmCstPtr<QmSet> set = NamedSet(u"Free edges");
    for (uint32_t k = 0; k < freeEdges.GetCount() / 2; ++k) {
      const unsigned int i = freeEdges[2 * k], j = freeEdges[2 * k + 1];
      QmgVector3d pi, pj;
      if (!PointAt(tessellation, i, pi) || !PointAt(tessellation, j, pj)) continue;
      QmgCountedPtr<QmgCurve> curve;
      if (QmKGeomCreateLineCurve(pi, pj, 3, &curve) == 0 && curve.Get() != nullptr) {
        AddCurveItem(*set, curve,
                     Formatted(u"Free Edge %d [%d-%d]", static_cast<int>(k), static_cast<int>(i), static_cast<int>(j)));
      } else {
        // A zero-length edge: its position as a point.
        QmCstPtr<QmPoint> point = new QmPoint();
        point->m_pCoordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
        if (point->m_pCoordinates != nullptr) {
          point->m_pCoordinates[0] = pi.m_dX;
          point->m_pCoordinates[1] = pi.m_dY;
          point->m_pCoordinates[2] = pi.m_dZ;
        }
        // Only the first end's position is kept, so the name carries i twice; the star sets it
        // apart from the line markers.
        point->SetName(
            Formatted(u"Free Edge %d [%d-%d]*", static_cast<int>(k), static_cast<int>(i), static_cast<int>(i)));
        set->m_aItems.Append(point.Get());
      }
    }
    modelSet.m_aItems.Append(set.Get());
  }
}

}  // namespace

// Totals run over all parts: counters[0] takes the free edges, counters[1] the filiform triangles.
// A call without markers can still change the model file, because models lacking a tessellation
// are given one.
uint32_t QmModelFile::FindFreeEdgesAndFiliformTriangles(uint32_t counters[2], bool createMarkers) {
  counters[0] = 0;
  counters[1] = 0;
  const QmTessellationDiagnosticServices& services = TessellationDiagnosticServices();
  if (services.findFreeEdgesAndFiliformTriangles == nullptr) {
    QmKGeomTraceError(kNotAvailable, u"product/freeedges", __LINE__, 0);
    return kNotAvailable;
  }
  QmCountedPtrArray<QmPartDefinition> parts;
  GetPartDefinitions(parts);
  uint32_t result = 0;
  for (uint32_t p = 0; p < parts.GetCount(); ++p) {
    QmPartDefinition& part = *parts.GetAt(p);
    QmCstPtr<QmSet> markers;
    // A copy: markers are added to the part's items after the walk.
    const QmCountedPtrArray<QmRepresentationItem> items = part.m_aRepresentationItems;
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
      QmRepresentationItem* item = items.GetAt(i);
      if (item == nullptr || item->GetType() != kBrepModelType) continue;
      auto* model = static_cast<QmBrepModel*>(item);
      // An existing tessellation is searched as it stands; the diagnostic settings apply only to
      // models that had none, so the findings depend on how the others were tessellated.
      if (model->GetTessellation() == nullptr) {
        QmProductTessellation job;
        job.m_oSettings.m_oParameters.m_dDivisor = kDiagnosticDivisor;
        job.m_oSettings.m_oParameters.m_dAngle = kDiagnosticAngle;
        job.m_oSettings.m_oParameters.m_uiFlags += kDiagnosticFlag;
        model->Tessellate(0, job);
      }
      const QmBaseTessData* tessellation = model->GetTessellation();
      if (tessellation == nullptr) continue;
      QmTArray<unsigned int> filiform, freeEdges;
      const uint32_t code =
          services.findFreeEdgesAndFiliformTriangles(*tessellation, model->IsSolid(), filiform, freeEdges);
      // The codes combine bitwise: 401 | 402 = 403, so one model with free edges and another with
      // filiform triangles together report both.
      result |= code;
      counters[1] += filiform.GetCount() / 3;
      counters[0] += freeEdges.GetCount() / 2;
      if (!createMarkers || code == 0) continue;
      // Made at the first model with a finding, so parts without findings gain no set.
      if (markers.Get() == nullptr) markers = NamedSet(u"Free Edges & Filiform Tris");
      QmCstPtr<QmSet> modelSet = NamedSet(model->GetName());
      BuildModelMarkers(*modelSet, *tessellation, code, filiform, freeEdges);
      // A model set stays empty when the code announces a kind whose list holds no full triple or
      // pair; it is then left out.
      if (modelSet->m_aItems.GetCount() != 0) markers->m_aItems.Append(modelSet.Get());
    }
    if (markers.Get() != nullptr && markers->m_aItems.GetCount() != 0) part.AddRepresentationItem(markers.Get());
  }
  return result;
}
