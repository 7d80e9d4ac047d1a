/*
 * Triangulates one face and, when the run reports a crossing, refines the boundary and tries
 * again. At most three runs take place: the first one, a checked one on refined stripes, and an
 * unchecked one on the saved stripes. The runs share the face record and the output arrays, so the
 * element counts noted on entry are put back before each further run. Callbacks registered during
 * static initialisation lead the kernel's service tables to this entry point.
 */
#include "tessellation/delaunay2/DelaunayTriangulateWithCrossingFix.h"

#include <cmath>
#include <vector>

#include "base/DebugStatistics.h"
#include "core/QmCstPtr.h"
#include "base/TEnvSwitch.h"
#include "base/TPrintFunctions.h"
#include "product/QmKernelStartServices.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmBrepTessellators.h"
#include "topology/QmClientBrepDataServices.h"
#include "topology/QmFace.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/delaunay2/RemoveUVCrossings.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"

// When set, the switch turns off the crossing check of the first run; the run after the refinement
// checks regardless.
const TEnvSwitch& GetCrossingFixSwitch() {
  static const TEnvSwitch kSwitch("NQJW_TESSELLATION_STANDARD_NO_UV3DCROSSING_FIX");
  return kSwitch;
}

qmdelaunay::FaceTriangulationSettings SettingsFromFaceRecord(const QmSolidFaceTessData& face) {
  qmdelaunay::FaceTriangulationSettings s;
  s.closureTolerance = face.m_aParamBox[0] > 0.0 ? face.m_aParamBox[0] : 0.0;
  // A second tolerance that is not positive falls back to the first: (0.01, 0) gives 0.01 for
  // both, while (0, 0.02) keeps 0 and 0.02.
  s.secondExteriorTolerance = face.m_aParamBox[1] > 0.0 ? face.m_aParamBox[1] : s.closureTolerance;
  s.uOffset = face.m_aParamBox[2];
  s.vOffset = face.m_aParamBox[3];
  s.guidedExteriorRemoval = face.m_bParamFlag != 0;
  s.sameSense = face.m_ucSameSense != 0;
  s.outputFlags = face.m_ucKind;
  // A count of 0 is taken as not given and becomes 65535; 12 stays 12. For planes the caller
  // overwrites both values with the raw counts.
  s.uSamples = face.m_usCountU != 0 ? face.m_usCountU : 0xFFFF;
  s.vSamples = face.m_usCountV != 0 ? face.m_usCountV : 0xFFFF;
  return s;
}

namespace {

void Event(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

}  // namespace

// Returns 0 with the triangles in the face record, or -1. The output arrays may be null. After a
// success on refined stripes the face keeps those stripes; when that attempt fails, the saved ones
// are put back before the last run.
int DelaunayTriangulateWithCrossingFix(QmSolidFaceTessData* face, const QmgSurface* surface, int32_t /*faceIndex*/,
                                       double scale, double chordHeight, bool /*flag*/,
                                       QmTArray<QmgVector2d>* parameterByPoint, QmTArray<float>* uvPairs,
                                       QmTArray<uint32_t>* uvIndices, const uint8_t* recordRegions,
                                       QmTArray<uint32_t>* regionNumbers, bool skipGridStraightening) {
  if (face == nullptr || surface == nullptr) return -1;
  qmdelaunay::FaceTriangulationSettings settings = SettingsFromFaceRecord(*face);
  // A chord height of 0.1 at scale 2 is passed on as 0.2. If either value is zero, negative or not
  // finite, the setting keeps its default.
  if (chordHeight > 0.0 && std::isfinite(chordHeight) && scale > 0.0 && std::isfinite(scale))
    settings.chordHeight = chordHeight * scale;
  if (surface->IsKindOf(kQmgTypePlane)) {
    // The interior pass writes no counters into a plane's record: its 0s
    // go in as they are, and the scaling squares the loops' box. Read as
    // "not given" they would stretch the parameter plane 65535 times along
    // u, and the constraint insertion would split the segments of a hole
    // (a tube's cap) with points the neighbouring faces do not have.
    settings.uSamples = face->m_usCountU;
    settings.vSamples = face->m_usCountV;
  }
  qmdelaunay::FaceTriangulationOutputs outputs;
  outputs.parameterByPoint = parameterByPoint;
  outputs.uvPairs = uvPairs;
  outputs.uvIndices = uvIndices;
  outputs.recordLastPolyline = recordRegions;
  outputs.regionNumbers = regionNumbers;
  outputs.skipGridStraightening = skipGridStraightening;
  const bool check = !GetCrossingFixSwitch().IsSet();
  // What a run appends to the outputs is dropped before another run.
  const uint32_t triangles = face->m_aTriangles.GetCount();
  // A null array counts as 0 here and is skipped again when the counts are put back.
  const uint32_t uvCount = uvPairs ? uvPairs->GetCount() : 0, uvIndexCount = uvIndices ? uvIndices->GetCount() : 0;
  const uint32_t regionCount = regionNumbers ? regionNumbers->GetCount() : 0;
  // Only the counts go back: with 40 triangles on entry and 100 after a run, the first 40 remain
  // and the next run appends from there. This relies on runs leaving the earlier entries alone.
  auto dropOutputs = [&] {
    face->m_aTriangles.m_uiCount = triangles;
    face->m_uiTriangleCount = triangles;
    if (uvPairs) uvPairs->m_uiCount = uvCount;
    if (uvIndices) uvIndices->m_uiCount = uvIndexCount;
    if (regionNumbers) regionNumbers->m_uiCount = regionCount;
  };
  // A failed face leaves the outputs as they were.
  auto failed = [&] {
    dropOutputs();
    return -1;
  };
  const int status = qmdelaunay::TriangulateFaceDomain(*face, surface, settings, scale, check, outputs);
  if (status == 0) return 0;
  // Only a reported crossing is worth refining the boundary for; another nonzero status ends the
  // work at once.
  if (status != qmdelaunay::kFaceCrossing) return failed();
  dropOutputs();
  // Keep the stripes as they are, then refine the boundary where it
  // crosses interior points and try again with the check.
  std::vector<QmCstPtr<QmArrayOfStripes>> savedLoops, savedWork;
  // Clones the stripes instead of sharing the pointers, since a change made in place would
  // otherwise show up in the saved lists too. Null entries are kept as null so that the indices
  // still match on restoring.
  auto save = [](const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& list, std::vector<QmCstPtr<QmArrayOfStripes>>& out) {
    for (uint32_t i = 0; i < list.m_uiCount; ++i)
      out.emplace_back(list.m_pData[i].Get() != nullptr ? list.m_pData[i]->CloneStripes() : nullptr);
  };
  auto restore = [](QmArrayBase<QmCstPtr<QmArrayOfStripes>>& list, std::vector<QmCstPtr<QmArrayOfStripes>>& from) {
    for (uint32_t i = 0; i < list.m_uiCount && i < from.size(); ++i) list.m_pData[i] = from[i];
  };
  save(face->m_aLoops, savedLoops);
  save(face->m_aWorkLoops, savedWork);
  // Takes the unscaled chord height together with the scale, unlike the settings, which hold their
  // product.
  if (RemoveUVCrossings(*face, *surface, scale, chordHeight) != 0) {
    Event("QMKERNEL_TESS_STANDARD_REMOVE3DUVCROSSINGS_FAILURE");
  } else {
    // Here the check is always on, so that a 0 means the refined boundary passed it and not merely
    // that triangles came out.
    const int again = qmdelaunay::TriangulateFaceDomain(*face, surface, settings, scale, true, outputs);
    if (again == 0) {
      Event("QMKERNEL_TESS_STANDARD_REMOVE3DUVCROSSINGS_FIX_SUCCESS");
      return 0;
    }
    Event("QMKERNEL_TESS_STANDARD_REMOVE3DUVCROSSINGS_FIX_FAILURE");
    dropOutputs();
  }
  // Reached both when the refinement fails and when its run does. The stripes must go back before
  // the last run, which would otherwise start from a boundary changed by the failed attempt.
  restore(face->m_aLoops, savedLoops);
  restore(face->m_aWorkLoops, savedWork);
  // A face with crossings is meshed rather than lost.
  const int last = qmdelaunay::TriangulateFaceDomain(*face, surface, settings, scale, false, outputs);
  return last == 0 ? 0 : failed();
}

namespace {

void RegisterTriangulatorServices() {
  KernelStartServices().releaseTriangulatorBuffers = [] { qmdelaunay::ReleaseDelaunayCaches(); };
  // Passes no optional arrays and turns the int status into the unsigned convention of the
  // service: 0 for success, all bits set for a failure.
  ClientBrepDataServices().delaunayTriangulate = [](QmSolidFaceTessData& face, QmgSurface& surface, double scale,
                                                    double chordHeight) -> uint32_t {
    const int status = DelaunayTriangulateWithCrossingFix(&face, &surface, 0, scale, chordHeight, false, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, false);
    return status == 0 ? 0u : 0xFFFFFFFFu;
  };
  BrepTessellators().triangulateFace = [](QmTessData& record, QmFace& face, uint32_t faceIndex, double scale,
                                          double chordHeight) -> uint32_t {
    // The type test has to come before the static_cast below, which does no checking of its own. A
    // face without a surface is turned away here too.
    if (!record.IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>()) || face.GetSurface() == nullptr)
      return 0xFFFFFFFFu;
    const int status = DelaunayTriangulateWithCrossingFix(static_cast<QmSolidFaceTessData*>(&record), face.GetSurface(),
                                                          static_cast<int32_t>(faceIndex), scale, chordHeight, false,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr, false);
    return status == 0 ? 0u : 0xFFFFFFFFu;
  };
}

// Registers when the library loads.
const bool g_bTriangulatorServicesRegistered = (RegisterTriangulatorServices(), true);

}  // namespace
