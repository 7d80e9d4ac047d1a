/*
 * Turns the body of one B-rep model into a new body of allowed curve and surface kinds, hands it
 * to the target model and cleans it up in place. The options are copied, turned into conversion
 * settings and then consulted step by step on the new body and its context. A running status
 * decides which later steps still take place, so some failures let the work go on while others end
 * it at once. The order matters: clamping can change whether a split is due, and source faces are
 * numbered against the finished body.
 */
#include "zrlibwrapper/QmCopyAndConvertBrepModel.h"

#include <algorithm>
#include <cmath>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "core/QmCountedPtrLists.h"
#include "geomapi/QmgSurfaceTools.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgTypeList.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmConvertToNurbs.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmAnalyticUVCurves.h"
#include "topology/tools/QmCheckUVCurves.h"
#include "topology/tools/QmClampUVCurvesOnSurfaceDomain.h"
#include "topology/tools/QmConvertBrepDataGeometry.h"
#include "topology/tools/QmCorrectUVCurves.h"
#include "topology/tools/QmMakeGeneralTransform.h"
#include "topology/tools/QmPlanarUVCurves.h"
#include "zrlibwrapper/QmBrepModelBridge.h"
#include "zrlibwrapper/QmSplitFaces.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/qmbrepmodelzrlib";
constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;
// Taken as success, like 0, wherever a check or a conversion of the clean-up may return it.
constexpr uint32_t kChanged = 7;
constexpr uint32_t kFaceIndexTag = kQmNurbIndexTagKind;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

void RecordEvent(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

bool HasEdgeCurve(const QmCoEdge& coEdge) {
  const QmEdge* edge = coEdge.GetEdge();
  return edge != nullptr && edge->GetCurve() != nullptr;
}

// A failure to collect the co-edges counts as no curve at all, so the caller then leaves the
// no-split mark alone.
bool HasSomeEdgeCurve(QmBrepData& body) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (body.GetCoEdges(coEdges, nullptr) != 0) return false;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (HasEdgeCurve(*coEdges.GetAt(i))) return true;
  return false;
}

// The faces of each connex in order (faces of all its shells).
void ConnexFaces(const QmConnex& connex, QmTArray<QmFace*>& out) {
  // Emptied first because the array is reused from connex to connex. The order built here, shell
  // by shell, is the numbering the face indices rely on.
  out.m_uiCount = 0;
  for (uint32_t s = 0; s < connex.GetNumberOfShells(); ++s) {
    const QmShell* shell = connex.GetShell(s);
    for (uint32_t f = 0; shell != nullptr && f < shell->GetNumberOfFaces(); ++f) out.Append(shell->GetFace(f));
  }
}

}  // namespace

// The model's own scale and the factor are baked in together, and the model scale is reset only
// once the body is transformed. With a model scale of 2 and a factor of 5 the body grows tenfold
// and the model scale drops to 1.
uint32_t BakeModelScale(QmBrepModel& model, double factor) {
  QmBrepData* body = model.GetBrepData();
  if (body == nullptr) return Traced(200, __LINE__);
  const double scale = model.GetScale() * factor;
  if (std::fabs(scale - 1.0) < 1e-12) return 0;
  if (const uint32_t status = QmKernelTools::MakeGeneralTransform(*body, QmgVector3d(scale, scale, scale));
      status != 0)
    return Traced(status, __LINE__);
  const double one = 1.0;
  return Traced(model.SetScale(&one), __LINE__);
}

// Works in two rounds: closed-form images face by face, then a general projection for the co-edges
// still without one, seams excepted. A co-edge that gets no single image is recorded as an event
// and passed over, so 0 does not mean that the uv curves are complete.
uint32_t ComputeMissingUVCurvesWithoutSplit(QmBrepData& body) {
  const double bodyTolerance = body.GetTolerance();
  // Planes and the analytic kinds give the images of lines and circles in
  // closed form, each checked against its edge; a seam's two images leave
  // its co-edges without, as the general projection would.
  QmTArray<QmFace*> faces;
  if (const uint32_t status = body.GetFaces(faces, nullptr); status != 0) return Traced(status, __LINE__);
  QmTArray<const QmCoEdge*> seams;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    if (faces[f] == nullptr) continue;
    QmKernelTools::MakeExactPlanarUVCurves(*faces[f]);
    QmKernelTools::MakeExactAnalyticUVCurves(*faces[f], nullptr, &seams);
  }
  // The binary search in the loop below needs this order; both compare the plain pointers.
  std::sort(seams.m_pData, seams.m_pData + seams.m_uiCount);
  QmCountedPtrArray<QmCoEdge> coEdges;
  if (const uint32_t status = body.GetCoEdges(coEdges, nullptr); status != 0) return Traced(status, __LINE__);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge* coEdge = coEdges.GetAt(i);
    if (coEdge->GetUVCurve() != nullptr || !HasEdgeCurve(*coEdge)) continue;
    if (std::binary_search(seams.m_pData, seams.m_pData + seams.m_uiCount, static_cast<const QmCoEdge*>(coEdge))) {
      RecordEvent("QMKERNEL_COMPUTEUVNOSPLIT_FAILURE");
      continue;
    }
    QmFace* face = nullptr;
    const QmLoop* loop = coEdge->GetLoop();
    if (loop == nullptr || loop->GetFace(&body, face) != 0 || face == nullptr || face->GetSurface() == nullptr) {
      RecordEvent("QMKERNEL_COMPUTEUVNOSPLIT_FAILURE");
      continue;
    }
    const QmEdge* edge = coEdge->GetEdge();
    // The looser tolerance applies: an edge at 0.01 in a body at 0.001 is projected with 0.01.
    const double tolerance = std::fmax(edge->GetTolerance(), bodyTolerance);
    QmgSurface* surface = face->GetSurface();
    QmCountedPtrArray<QmgCurve> images;
    double scratch = 0.0;
    const uint32_t status = QmgSurfaceTools::ComputeUVCurves(
        QmgCountedPtr<QmgSurface>(surface), QmgCountedPtr<QmgCurve>(edge->GetCurve()), edge->GetInterval(),
        tolerance, &scratch, images, IsOpenForUVImages(*surface), true, &tolerance);
    // A co-edge holds one uv curve and is not cut here, so several images are refused just like
    // none.
    if (status == 0 && images.GetCount() == 1) {
      // The image is made from the edge's curve over the edge's interval, so it takes the
      // orientation the co-edge has against its edge.
      coEdge->SetUVOrientation(coEdge->GetOrientation());
      coEdge->SetUVCurve(images.GetAt(0));
    } else {
      RecordEvent("QMKERNEL_COMPUTEUVNOSPLIT_FAILURE");
    }
  }
  return 0;
}

// Walks both bodies connex by connex and counts the faces passed in each, to move between
// body-wide indices and places within a connex. Suppose the first connex has 3 source and 4 new
// faces: the first new face of the second connex, tagged 4, gives source place 4 - 3 = 1, and that
// source face receives 0 + 4 = 4. The numbers hold only while the faces of both bodies stay as
// they are.
uint32_t RecordSourceFaceIndices(QmBrepData& source, QmBrepData& converted) {
  const auto& sourceConnexes = source.GetConnexArray();
  const auto& newConnexes = converted.GetConnexArray();
  if (sourceConnexes.m_uiCount != newConnexes.m_uiCount) return Traced(kNotAvailable, __LINE__);
  uint32_t sourceOffset = 0, newOffset = 0;
  QmTArray<QmFace*> sourceFaces, newFaces;
  for (uint32_t c = 0; c < newConnexes.m_uiCount; ++c) {
    if (!sourceConnexes.m_pData[c] || !newConnexes.m_pData[c]) return Traced(kNotAvailable, __LINE__);
    ConnexFaces(*sourceConnexes.m_pData[c], sourceFaces);
    ConnexFaces(*newConnexes.m_pData[c], newFaces);
    if (newFaces.GetCount() < sourceFaces.GetCount()) return Traced(kNotAvailable, __LINE__);
    for (uint32_t j = 0; j < newFaces.GetCount(); ++j) {
      const QmgCountedPtr<QmgAdditionalData> tag = newFaces[j]->FindAdditionalData(kFaceIndexTag);
      if (!tag || !tag->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) return Traced(200, __LINE__);
      const auto& indices = static_cast<const QmgAdditionalDataBaseTypes&>(*tag).m_aiIntegers;
      if (indices.Count() != 1) return Traced(kNotAvailable, __LINE__);
      // Signed 64-bit arithmetic lets a tag that belongs to an earlier connex come out negative
      // and be refused, instead of wrapping round to a large number.
      const int64_t local = static_cast<int64_t>(indices[0]) - sourceOffset;
      if (local < 0 || local >= sourceFaces.GetCount()) return Traced(kNotAvailable, __LINE__);
      QmFace* sourceFace = sourceFaces[static_cast<uint32_t>(local)];
      // A source face cut into several pieces is met once for each: the first visit makes the
      // record, the later ones append to it. A record from an earlier call is extended, not
      // replaced.
      QmgCountedPtr<QmgAdditionalData> record = sourceFace->FindAdditionalData(kFaceIndexTag);
      if (!record || !record->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) {
        record = QmgCountedPtr<QmgAdditionalData>(new QmgAdditionalDataBaseTypes(kFaceIndexTag, 1));
        if (const uint32_t status = sourceFace->AddAdditionalData(record.Get()); status != 0)
          return Traced(status, __LINE__);
      }
      static_cast<QmgAdditionalDataBaseTypes&>(*record).m_aiIntegers.Append(static_cast<int32_t>(j + newOffset));
    }
    sourceOffset += sourceFaces.GetCount();
    newOffset += newFaces.GetCount();
  }
  return 0;
}

uint32_t CopyAndConvertBrepModel(const QmBrepModel& source, const QmCopyAndConvertOptions& given,
                                 QmBrepModel& target, QmTArray<QmNurbProblem>* reports) {
  QmBrepData* sourceBody = source.GetBrepData();
  if (sourceBody == nullptr || sourceBody->GetTopoContext() == nullptr) return Traced(200, __LINE__);
  QmCopyAndConvertOptions options = given;
  // Without a unit factor the target scale is dropped, because the scaling step near the end
  // divides by that factor.
  if (options.targetScale != 0.0 && options.unitFactor == 0.0) options.targetScale = 0.0;

  // Tolerances in body units.
  double tolerance = 0.0;
  double minimumTolerance = 1e-5;
  // Dividing by the scale gives body units: at a scale of 10 a tolerance of 0.01 becomes 0.001 and
  // the lower limit 1e-6. Without a usable scale the tolerance stays 0, which means none is set on
  // the context, and the limit stays 1e-5.
  if (options.tolerance > 0.0) {
    double scale = source.GetScale();
    if (options.targetScale != 0.0 && options.unitFactor > 0.0) scale *= options.unitFactor;
    if (scale != 0.0 && std::isfinite(scale)) {
      tolerance = options.tolerance / scale;
      minimumTolerance = 1e-5 / scale;
    }
  }
  if (!sourceBody->GetTopoContext()->IsOuterLoopFirst()) sourceBody->TessellateWithContextTolerances();

  QmgApproximation settings;
  settings.m_bKeepParametrization = options.conversionByteA;
  settings.m_dTolerance = tolerance;
  settings.m_dFactor = source.GetScale();
  settings.m_pSurfaceKindsBySubGeometry = options.surfaceKinds;
  settings.m_pCurveKindsBySubGeometry = options.curveKinds;
  settings.m_pReversedMarkKinds = options.thirdKinds;
  settings.m_bLimitToUsedDomain = options.shrinkGeometry != 0 && options.shrinkQualifier != 0;
  // The byte's bits ask for the tags the conversion leaves: bit 0 the face
  // numbers, bit 1 each new edge's source edge number, bit 2 the edges'
  // (face, co-edge) pairs.
  settings.m_uiTagFlags = options.recordSourceFaces;
  settings.m_uiIdentityFlags = options.conversionByteF;
  settings.m_bNoRational = options.conversionByteE;
  settings.m_bFinalTreatment = options.healEdges;

  QmBrepData* made = nullptr;
  uint32_t status = CopyAndConvertToNurb(*sourceBody, settings, options.continueOnConversionError != 0, made,
                                         options.progress, reports);
  QmCstPtr<QmBrepData> body(made);
  // When going on is allowed, a body that came out despite problems is kept, but its nonzero
  // status shuts off the steps that ask for 0.
  if (status != 0 && (options.continueOnConversionError == 0 || !body)) {
    Traced(status, __LINE__);
    return status == kNotAvailable ? 13u : status;
  }
  if (!body || body->GetTopoContext() == nullptr) return Traced(200, __LINE__);
  const QmCstPtr<QmTopoContext> context(body->GetTopoContext());
  // The target shares the body from here on, so its queries and the scaling below see the new one.
  // A later failure leaves the target with the partly treated body.
  if (const uint32_t set = target.SetBrepData(body.Get()); set != 0) return Traced(set, __LINE__);
  target.m_uiLegacyTypeId = source.m_uiLegacyTypeId;

  if (status == 0 && options.shrinkGeometry != 0 && body->ShrinkGeometry(0, 1) != 0)
    RecordEvent("QMKERNEL_COPYANDCONVERT_CLIENT_REQUESTED_SHRINKGEOMETRY_SILENT_FAILURE");

  bool needUV = options.computeMissingUVCurves != 0 && !target.HasAllUVCurves();
  // Captures by reference because it is asked twice, and clamping may change both needUV and the
  // context's no-split mark in between. With the mark set, a split when needed or missing uv
  // curves make a split due; alwaysSplit does so whatever the mark.
  auto splitNeeded = [&] {
    return ((options.splitWhenNeeded != 0 || needUV) && context->IsNoSplit()) || options.alwaysSplit != 0;
  };
  bool split = splitNeeded();
  const bool clamp = (options.clampUVCurves != 0 || split) && context->IsNoClamp();
  if (status == 0 && clamp) {
    if (body->ClampUVCurves() != 0) {
      status = Traced(17, __LINE__);
    } else {
      const bool allUV = target.HasAllUVCurves();
      // Set before the question is asked again: if the missing uv curves are wanted, the mark
      // makes a split due.
      if (!allUV && HasSomeEdgeCurve(*body)) context->SetNoSplit(true);
      needUV = options.computeMissingUVCurves != 0 && !allUV;
      split = splitNeeded();
    }
  }

  if (tolerance > 0.0) {
    // The context takes its four values as one set, so the other three are read and passed back
    // unchanged.
    double values[4] = {context->GetGranularity(), tolerance, context->GetSmallestFaceThickness(),
                        context->GetScale()};
    context->SetTolerances(values);
  }
  // Applies even when no tolerance was asked for: a context at 1e-6 with the limit at 1e-5 is
  // raised to 1e-5.
  if (context->GetTolerance() < minimumTolerance) {
    double values[4] = {context->GetGranularity(), minimumTolerance, context->GetSmallestFaceThickness(),
                        context->GetScale()};
    context->SetTolerances(values);
  }

  if (split || options.alwaysSplit != 0 || needUV) {
    body->CheckToleranceRange(1);
    // Open only when missing uv curves are the sole reason to be here; either split option rules
    // it out.
    const bool withoutSplit = options.uvCurvesWithoutSplit != 0 && needUV && options.splitWhenNeeded == 0 &&
                              options.alwaysSplit == 0;
    // Every face is offered to the seam split when a split is due, faces
    // with UV curves too when it is asked for always; the faces are cut
    // along their loops when UV curves are to be made, which the library
    // gives the pieces. The UV curves made without a split leave the faces
    // that have them all to themselves.
    QmKernelTools::SplitFacesOptions splitOptions;
    splitOptions.m_bIgnoreSurfaceClosure = split;
    splitOptions.m_bForce = options.alwaysSplit != 0;
    if (withoutSplit) {
      ComputeMissingUVCurvesWithoutSplit(*body);
      splitOptions.m_bSkipFacesWithUVCurves = true;
      splitOptions.m_bClampUVCurves = false;
      splitOptions.m_bSplitLoops = true;
    } else {
      splitOptions.m_bSplitLoops = needUV || options.computeMissingUVCurves != 0;
    }
    splitOptions.m_bContinueOnFailure = options.keepPartialResult != 0;
    splitOptions.m_pProgress = options.progress;
    QmTArray<QmTopoItemFailure> failures;
    const uint32_t splitStatus =
        QmKernelTools::SplitFaces(*body, splitOptions, reports != nullptr ? &failures : nullptr);
    if (reports != nullptr) {
      // The faces whose split failed join the conversion's problems.
      for (uint32_t i = 0; i < failures.GetCount(); ++i) {
        QmNurbProblem problem;
        problem.m_uiConnex = failures[i].m_uiConnex;
        problem.m_uiShell = failures[i].m_uiShell;
        problem.m_uiFace = failures[i].m_uiFace;
        problem.m_uiEntityType = failures[i].m_uiTypeId;
        problem.m_uiCode = static_cast<uint32_t>(failures[i].m_iStatus);
        reports->Append(problem);
      }
    }
    // Tested after the copying, so the reports name the failed faces even when the split ends the
    // conversion. The scaling and the other later steps are then left out.
    if (splitStatus != 0) return Traced(splitStatus, __LINE__);
  }

  if (status == 0) {
    const uint32_t checked = QmBrepDataTools::CheckUVCurves(body.Get());
    if (checked != 0 && checked != kChanged) {
      RecordEvent("QMKERNEL_COPYANDCONVERT_CheckAndCorrectUVCurve_FAILURE_FALLBACK_CloseUVLoops");
      QmBrepDataTools::CorrectUVCurves(body.Get());
    }
  }
  if (options.clampOnSurfaceDomain != 0) QmBrepDataTools::ClampUVCurvesOnSurfaceDomain(body.Get(), false);
  if (status == 0 && options.computeMissing3DCurves != 0 && !body->HasAllEdgeCurves()) {
    // These 3D curves did not exist when the body was converted, so they need a conversion of
    // their own; a failure of either step gives 16.
    if (body->ComputeEdgeCurvesFromUVCurves(0) != 0) {
      status = Traced(16, __LINE__);
    } else if (const uint32_t converted = QmBrepDataTools::ConvertEdgeCurves(*body); converted != 0 && converted != kChanged) {
      status = Traced(16, __LINE__);
    }
  }
  // The callee multiplies in the model's own scale: with model scale 2, target scale 10 and unit
  // factor 5 the factor is 2 and the body grows by 4.
  if (options.targetScale != 0.0) BakeModelScale(target, options.targetScale / options.unitFactor);
  // Copies that are no longer shared can be cut to their own use, hence a second shrink; it is
  // left out when the duplication fails.
  if (options.duplicateSharedGeometry != 0) {
    if (body->DuplicateSharedGeometry(true, true) != 0) {
      status = Traced(19, __LINE__);
    } else if (options.shrinkGeometry != 0 && body->ShrinkGeometry(0, 1) != 0) {
      RecordEvent("QMKERNEL_COPYANDCONVERT_FINAL_SHRINKGEOMETRY_SILENT_FAILURE");
    }
  }
  bool planesFailed = false;
  // A list of allowed surface kinds that lacks planes asks for this as plainly as the option does.
  // A failure replaces an earlier status such as 16 or 19.
  if (options.convertPlanes != 0 ||
      (options.surfaceKinds != nullptr && !options.surfaceKinds->Contains(kQmgTypePlane))) {
    const uint32_t converted = QmBrepDataTools::ConvertPlaneFaces(*body);
    if (converted != 0 && converted != kChanged) {
      status = Traced(13, __LINE__);
      planesFailed = true;
    }
  }
  // No pass over the context's surfaces is built: asked for, it is a
  // failure of its own.
  if (!planesFailed && status == 0 && options.processContextSurfaces != 0) status = Traced(18, __LINE__);
  target.RebuildPureFaces(0xFFFFFFFFu);
  if (options.recordSourceFaces != 0) status = RecordSourceFaceIndices(*sourceBody, *body);
  return status;
}

// The bytes are read in place as an options record, so they must have its layout and alignment. An
// exception becomes -1.
uint32_t CopyAndConvertBrepModelEntry(const QmBrepModel& source, const uint8_t* options, QmBrepModel& target,
                                      void*) {
  const QmCopyAndConvertOptions defaults;
  const auto* record = options != nullptr ? reinterpret_cast<const QmCopyAndConvertOptions*>(options) : &defaults;
  try {
    return CopyAndConvertBrepModel(source, *record, target, nullptr);
  } catch (...) {
    return Traced(kNotAvailable, __LINE__);
  }
}

namespace {

// Exists for its initialiser, which registers the entry during loading; the value itself is not
// read.
const bool g_registered = [] {
  RegisterBrepModelBridge(&CopyAndConvertBrepModelEntry);
  return true;
}();

}  // namespace
