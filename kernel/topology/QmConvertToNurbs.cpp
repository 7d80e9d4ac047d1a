// The driver of the conversion of topology to NURBS: settings, converter
// state, the walk over connexes, shells, faces, loops and co-edges, the
// index tags and the problem report. The geometric steps are in
// QmNurbsConversion.cpp.
#include "topology/QmConvertToNurbs.h"

#include <algorithm>

#include "base/DebugStatistics.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "base/TPrintFunctions.h"
#include "base/TProgress.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmStepDataCopy.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmBrepToolsServices.h"

namespace {

constexpr const char16_t* kSource = u"topology/convtonurb";
// ConvertLoop tests a source loop against this type number to choose between a QmOuterLoop and a
// plain QmLoop.
constexpr uint32_t kOuterLoopType = 1000016;

// Traces the status with its source line and hands it back, so that a caller can write return
// Fail(status, __LINE__). A status passed up through several levels leaves a trace at every level
// that returns it this way.
uint32_t Fail(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

void Record(const char* name, const char* suffix = nullptr) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, suffix, nullptr);
}

// The entity's kind-106 record, created and attached when it has none.
QmgAdditionalDataBaseTypes* IndexTag(QmTopoItem& item) {
  // The counted pointer ends with this function, so the raw pointer returned relies on the item to
  // keep its record alive.
  QmgCountedPtr<QmgAdditionalData> found = item.FindAdditionalData(kQmNurbIndexTagKind);
  if (found) return static_cast<QmgAdditionalDataBaseTypes*>(found.Get());
  auto* tag = new QmgAdditionalDataBaseTypes(kQmNurbIndexTagKind);
  if (tag == nullptr || item.AddAdditionalData(tag) != 0) return nullptr;
  return tag;
}

// The source face's modeller attributes, each added to the new face.
void AddModellerAttributes(const QmFace& source, QmFace& target) {
  const QmArrayOfModellerAttributes* attributes = source.FindAttributes();
  if (attributes == nullptr) return;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) AddModellerAttribute(&target, attributes->GetAt(i));
}

}  // namespace

// ---- converter state ------------------------------------------------------------------

QmNurbConverter::QmNurbConverter(const QmgApproximation& settings, QmTopoContext* sourceContext,
                                 QmTArray<QmNurbProblem>* problems)
    : m_settings(settings),
      m_pContext(sourceContext),
      m_pProblems(problems),
      m_itemMap(10),
      m_geometryMap(10),
      m_surfaceFlags(10),
      m_edgeMap(10),
      m_edgeIndexMap(10) {
  // Bit 0x1 of the same tag flags is not cached here: ConvertBody reads it from the settings when
  // it tags faces. The edge identity switch comes from a separate flag word.
  m_bTagEdgeIndex = (settings.m_uiTagFlags & 0x2) != 0;
  m_bTagEdgePairs = (settings.m_uiTagFlags & 0x4) != 0;
  m_bTagEdgeIdentity = (settings.m_uiIdentityFlags & 0x2) != 0;
}

QmNurbConverter::~QmNurbConverter() {
  m_itemMap.RemoveAll();
  m_geometryMap.RemoveAll();
  m_surfaceFlags.RemoveAll();
  m_edgeMap.RemoveAll();
  m_edgeIndexMap.RemoveAll();
}

void QmNurbConverter::SizeFor(uint64_t faces, uint64_t coEdges) {
  // The five maps get one common size. For example, 100 faces with 400 co-edges ask for 100 + 2 *
  // 400 = 900 entries. ConvertBody calls this before it stores anything in the maps.
  const uint32_t buckets = QmMapPtrToPtr::HashSizeFor(faces + 2 * coEdges);
  for (QmMapPtrToPtr* map : {&m_itemMap, &m_geometryMap, &m_surfaceFlags, &m_edgeMap, &m_edgeIndexMap})
    map->InitHashTable(buckets, false);
}

// The position in the record is whatever the walk last wrote into the converter, so a level has to
// set its index before it calls down into code that may report. Without a problem array nothing is
// recorded.
void QmNurbConverter::AddProblem(uint32_t entityType, uint32_t code) {
  if (m_pProblems == nullptr) return;
  QmNurbProblem problem;
  problem.m_uiConnex = m_uiConnex;
  problem.m_uiShell = m_uiShell;
  problem.m_uiFace = m_uiFace;
  problem.m_uiLoop = m_uiLoop;
  problem.m_uiCoEdge = m_uiCoEdge;
  problem.m_uiEntityType = entityType;
  problem.m_uiCode = code;
  m_pProblems->Append(problem);
}

// Keeps a reference in the converter for as long as the converter lives; null is ignored. Needed
// for objects whose addresses serve as map keys, because a freed address could be reused by
// another surface and match the wrong entry.
void QmNurbConverter::Hold(QmgCountedObject* object) {
  if (object != nullptr) m_aHeld.emplace_back(object);
}

// The flag word is stored as the pointer value itself, not behind it. The return value tells a
// surface without an entry from one stored with flags 0, and flags is left untouched when there is
// no entry.
bool QmNurbConverter::GetSurfaceFlags(const QmgSurface* surface, uint32_t& flags) const {
  void* value = nullptr;
  if (!m_surfaceFlags.Lookup(const_cast<QmgSurface*>(surface), value)) return false;
  flags = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
  return true;
}

// Stores the whole word and does not merge it with bits set earlier; a caller that wants to keep
// those has to read them first.
void QmNurbConverter::SetSurfaceFlags(const QmgSurface* surface, uint32_t flags) {
  m_surfaceFlags.SetAt(const_cast<QmgSurface*>(surface), reinterpret_cast<void*>(uintptr_t{flags}));
}

// ---- UV boxes -----------------------------------------------------------------------------

void WidenBoxAcrossSeams(QmFace& face, QmTopoContext& context, QmgDomain& box) {
  // Compares the stretch the loops cover with the box, direction by direction, and grows the box
  // where the loops run past it over a seam. The box stays as it is when it is empty or the loops
  // give no domain. Example with period 10: box 0 to 10 and loops 8 to 13 give 0 to 13.
  const QmgSurface* surface = face.GetSurface();
  QmgDomain loops;
  if (surface == nullptr || box.IsEmpty() || face.ComputeUVDomain(context, true, loops, false) != 0 ||
      loops.IsEmpty())
    return;
  for (const bool u : {true, false}) {
    // A direction that is not periodic gets period 0, which the test below skips.
    const double period = surface->IsPeriodicInDirection(u) ? surface->GetPeriod(u) : 0.0;
    double& low = u ? box.m_min.m_dX : box.m_min.m_dY;
    double& high = u ? box.m_max.m_dX : box.m_max.m_dY;
    const double from = u ? loops.m_min.m_dX : loops.m_min.m_dY;
    // The loops count for one period at most: with period 10, loops from 8 to 20 are cut to 8 to
    // 18.
    const double to = std::min(u ? loops.m_max.m_dX : loops.m_max.m_dY, from + period);
    // The slack is relative to the period, so rounding at a seam does not widen a box that already
    // covers the loops.
    const double past = 1e-9 * period;
    if (!(period > 0.0) || (from >= low - past && to <= high + past)) continue;
    low = std::min(low, from);
    high = std::max(high, to);
  }
}

// Builds one box per surface, not per face: faces that share a surface have their boxes merged, so
// the entry covers what they use together. The only failure is that of listing the faces, and it
// comes before out is touched.
uint32_t CollectSurfaceUVBoxes(const QmBrepData& source, QmSurfaceUVBoxMap& out) {
  QmTopoContext* context = source.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  QmTArray<QmFace*> faces;
  uint32_t status = source.GetFaces(faces, nullptr);
  if (status != 0) return Fail(status, __LINE__);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace* face = faces[i];
    if (face == nullptr || face->GetSurface() == nullptr) continue;
    QmgDomain box;
    // When the domain cannot be computed, the face's stored domain is the starting box, and the
    // two widening steps then work on it.
    if (face->ComputeUVDomain(*context, false, box, true) != 0) face->GetUVDomain(box);
    WidenUVDomainToLoops(*face, *context, box);
    WidenBoxAcrossSeams(*face, *context, box);
    // The comparisons are negated so that NaN limits are rejected along with flat boxes. Such a
    // face adds nothing, and its surface has an entry only if another face supplies one.
    if (box.IsEmpty() || !(box.m_max.m_dX > box.m_min.m_dX) || !(box.m_max.m_dY > box.m_min.m_dY)) continue;
    auto [it, inserted] = out.emplace(face->GetSurface(), box);
    if (!inserted) MergeUVDomain(it->second, box);
  }
  return 0;
}

// ---- loops and faces ------------------------------------------------------------------------

uint32_t ConvertLoop(QmNurbConverter& converter, const QmLoop& source, const QmgSurface* sourceSurface,
                     QmCstPtr<QmLoop>& out) {
  QmCstPtr<QmLoop> loop(source.IsKindOf(kOuterLoopType) ? new QmOuterLoop() : new QmLoop());
  if (!loop) return Fail(200, __LINE__);
  const uint8_t orientation = source.GetOrientation();
  // Orientation 2 is not carried over, and the new loop keeps its default. Otherwise the value is
  // flipped when the surface was converted with kQmNurbSwapped: 1 becomes 0 and 0 becomes 1. The
  // flags are looked up by the source surface, so ConvertFaceSurface must have run first; with no
  // entry they count as 0.
  if (orientation != 2) {
    uint32_t flags = 0;
    converter.GetSurfaceFlags(sourceSurface, flags);
    const bool same = orientation == 1;
    loop->SetOrientation((flags & kQmNurbSwapped) != 0 ? (same ? 0 : 1) : (same ? 1 : 0));
  }
  loop->CopyGraphicsAndAttributes(source);
  for (uint32_t k = 0; k < source.GetCoEdgeCount(); ++k) {
    // Set before the call so that a problem reported during the co-edge's conversion carries its
    // index.
    converter.m_uiCoEdge = k;
    const QmCoEdge* coEdge = source.GetCoEdge(k);
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmCoEdge> converted;
    const uint32_t status = ConvertCoEdge(converter, *coEdge, sourceSurface, converted);
    // The first co-edge that fails ends the loop, and out is not assigned.
    if (status != 0) return Fail(status, __LINE__);
    loop->AddCoEdge(converted.Get());
  }
  out = loop;
  return 0;
}

namespace {

// The retry of a surface that could not be converted: a copy of the face,
// alone in a context of its own with the source context's behaviour and
// values, has its faces split (when that tool is there) and its geometry
// shrunk; the copy's surface is then converted into a second face. 0 when
// the face took that surface (the maps then record it for the source
// surface); otherwise 10 and the face is as it was. The healed copy stays
// with the converter: its surface is a key of the converter's maps.
uint32_t ConvertHealedCopy(QmNurbConverter& converter, const QmFace& source, const QmSurfaceUVBoxMap* boxes,
                           QmFace& face, uint8_t& orientation) {
  QmTopoContext* sourceContext = converter.m_pContext;
  if (sourceContext == nullptr) return kQmNurbSurfaceNotConverted;
  QmCstPtr<QmTopoContext> context(new QmTopoContext(sourceContext->GetBehaviour()));
  if (!context) return kQmNurbSurfaceNotConverted;
  // SetTolerances takes the values by position: granularity, tolerance, smallest face thickness,
  // scale. ConvertBody fills its array in the same order.
  const double values[4] = {sourceContext->GetGranularity(), sourceContext->GetTolerance(),
                            sourceContext->GetSmallestFaceThickness(), sourceContext->GetScale()};
  context->SetTolerances(values);
  QmFace* rawCopy = nullptr;
  if (source.CopyFace(rawCopy) != 0 || rawCopy == nullptr) return kQmNurbSurfaceNotConverted;
  QmCstPtr<QmFace> copy(rawCopy);
  QmBrepData* rawBody = nullptr;
  if (CreateBrepDataFromFace(copy.Get(), orientation, context.Get(), context->GetBehaviour(), rawBody) != 0 ||
      rawBody == nullptr)
    return kQmNurbSurfaceNotConverted;
  QmCstPtr<QmBrepData> body(rawBody);
  // Held before the split and the shrink, so a failure in a later step also leaves the body alive
  // until the converter goes.
  converter.Hold(body.Get());
  // A missing split tool is no failure, but one that is there and reports an error ends the retry.
  if (auto split = BrepToolsServices().splitFaces; split != nullptr && split(*body) != 0)
    return kQmNurbSurfaceNotConverted;
  if (body->ShrinkGeometry(0, 1) != 0) return kQmNurbSurfaceNotConverted;
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  if (faces.GetCount() == 0 || faces[0] == nullptr || faces[0]->GetSurface() == nullptr)
    return kQmNurbSurfaceNotConverted;
  const QmFace& healed = *faces[0];
  // The conversion goes into a scratch face, so the caller's face is not changed until everything
  // that can fail has succeeded.
  QmCstPtr<QmFace> second(
      new QmFace(nullptr, 1, healed.GetOuterLoopIndexSigned(), healed.GetStoredUVDomain(), healed.GetTolerance()));
  if (!second) return kQmNurbSurfaceNotConverted;
  uint8_t secondOrientation = orientation;
  uint32_t flags = 0;
  if (ConvertFaceSurface(converter, healed, secondOrientation, boxes, *second) != 0 ||
      !converter.GetSurfaceFlags(healed.GetSurface(), flags))
    return kQmNurbSurfaceNotConverted;
  // From here on nothing returns a failure: the surface, its UV domain and the orientation move to
  // the caller's face together.
  face.SetSurface(second->GetSurface());
  face.m_oUVDomain = second->GetStoredUVDomain();
  orientation = secondOrientation;
  // Recorded under the source surface, because ConvertLoop gets that surface and looks the flags
  // up by it, not by the healed one.
  converter.m_geometryMap.SetAt(source.GetSurface(), second->GetSurface());
  converter.SetSurfaceFlags(source.GetSurface(), flags);
  return 0;
}

}  // namespace

uint32_t ConvertFace(QmNurbConverter& converter, const QmFace& source, uint8_t orientation, QmCstPtr<QmFace>& out,
                     uint8_t& outOrientation, const QmSurfaceUVBoxMap* boxes) {
  if (source.GetSurface() == nullptr) return Fail(200, __LINE__);
  QmCstPtr<QmFace> face(new QmFace(nullptr, 1, source.GetOuterLoopIndexSigned(), source.GetStoredUVDomain(),
                                   source.GetTolerance()));
  if (!face) return Fail(200, __LINE__);
  outOrientation = orientation;
  // Remembers the report's length before the first conversion, so that its records can be dropped
  // if the retry succeeds.
  const uint32_t reported = converter.m_pProblems != nullptr ? converter.m_pProblems->GetCount() : 0;
  uint32_t status = ConvertFaceSurface(converter, source, outOrientation, boxes, *face);
  if (status == kQmNurbSurfaceNotConverted) {
    // Example: with 3 records before the face, 1 from the first conversion and 2 from the retry,
    // the report is cut back to 3 on success and to 4 on failure.
    const uint32_t first = converter.m_pProblems != nullptr ? converter.m_pProblems->GetCount() : 0;
    // The failed conversion may have changed the orientation, so the retry starts again from the
    // source's value.
    outOrientation = orientation;
    status = ConvertHealedCopy(converter, source, boxes, *face, outOrientation);
    // The report keeps the first attempt's records of a face that stays
    // unconverted, and none of a face the retry converted.
    if (converter.m_pProblems != nullptr) converter.m_pProblems->m_uiCount = status == 0 ? reported : first;
    if (status != 0) outOrientation = orientation;
    Record(status == 0 ? "QMKERNEL_COPYANDCONVERT_CONV_SURFACE_ERROR_WORKAROUND_SUCCESS"
                       : "QMKERNEL_COPYANDCONVERT_CONV_SURFACE_ERROR_WORKAROUND_FAILURE");
  }
  if (status != 0) return Fail(status, __LINE__);
  // Loops come after the surface because their orientation depends on the flags that the surface
  // conversion stores.
  for (uint32_t l = 0; l < source.GetNumberOfLoops(); ++l) {
    converter.m_uiLoop = l;
    const QmLoop* loop = source.GetLoop(l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmLoop> converted;
    status = ConvertLoop(converter, *loop, source.GetSurface(), converted);
    if (status != 0) return Fail(status, __LINE__);
    face->AddLoop(converted);
  }
  // Appends a pair to the edge's tag: the face number and the co-edge's position in the list of
  // the whole face, not of its loop. An edge used by co-edge 2 of face 0 and co-edge 1 of face 3
  // collects 0, 2, 3, 1. Co-edges without an edge are skipped but still take up a position.
  if (converter.m_bTagEdgePairs) {
    QmTArray<QmCoEdge*> coEdges;
    face->GetCoEdgePointers(coEdges);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      QmEdge* edge = coEdges[i]->GetEdge();
      if (edge == nullptr) continue;
      QmgAdditionalDataBaseTypes* tag = IndexTag(*edge);
      if (tag == nullptr) return Fail(200, __LINE__);
      tag->m_aiIntegers.Append(static_cast<int32_t>(converter.m_uiFaceNumber));
      tag->m_aiIntegers.Append(static_cast<int32_t>(i));
    }
  }
  // Graphics only: ConvertBody adds the modeller attributes afterwards, from the source face.
  QmCopyGraphicsOnly(source, *face);
  out = face;
  return 0;
}

// ---- the body -------------------------------------------------------------------------------

namespace {

// Prepares the converter (map sizes, UV boxes, edge numbers), creates an empty body on a new
// context, then rebuilds connexes, shells and faces in source order. The result is assigned only
// after the whole walk, so an early return yields no body. With continueOnFailure, a failed face
// is left out and the status of the last such face is returned along with the body.
uint32_t ConvertBody(const QmBrepData& source, const QmgApproximation& settings, bool continueOnFailure,
                     QmCstPtr<QmBrepData>& result, TProgress* progress, QmTArray<QmNurbProblem>* problems) {
  QmTopoContext* context = source.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  QmTopoContextMemoryGuard guard(context);
  context->LoadFromDisk();
  QmNurbConverter converter(settings, context, problems);
  QmTArray<QmFace*> sourceFaces;
  source.GetFaces(sourceFaces, nullptr);
  uint64_t coEdges = 0;
  for (uint32_t i = 0; i < sourceFaces.GetCount(); ++i)
    if (sourceFaces[i] != nullptr) coEdges += sourceFaces[i]->CountCoEdges();
  converter.SizeFor(sourceFaces.GetCount(), coEdges);

  // The range counts source faces, and the walk advances once per face, converted or not.
  if (progress != nullptr) progress->SetRange(static_cast<int32_t>(source.CountFaces()));
  QmSurfaceUVBoxMap boxes;
  const QmSurfaceUVBoxMap* usedBoxes = nullptr;
  // A failure here does not stop the conversion; it goes on without boxes. The map is declared
  // after the converter and so is destroyed before it: the converter's destructor must not use
  // m_pUsedParts.
  if (CollectSurfaceUVBoxes(source, boxes) == 0) {
    converter.m_pUsedParts = &boxes;
    if (settings.m_bLimitToUsedDomain) usedBoxes = &boxes;
  }
  if (converter.m_bTagEdgeIndex) {
    QmCountedPtrArray<QmEdge> edges;
    context->CollectEdges(edges, &source, nullptr);
    // Stored as index plus one, so that edge 0 is kept as 1 and no entry holds a null value.
    for (uint32_t i = 0; i < edges.GetCount(); ++i)
      converter.m_edgeIndexMap.SetAt(edges.GetAt(i), reinterpret_cast<void*>(uintptr_t{i} + 1));
  }

  // The new body on a context with the source's behaviour and values.
  QmCstPtr<QmTopoContext> newContext(new QmTopoContext(context->GetBehaviour()));
  if (!newContext) return Fail(200, __LINE__);
  const double values[4] = {context->GetGranularity(), context->GetTolerance(), context->GetSmallestFaceThickness(),
                            context->GetScale()};
  newContext->SetTolerances(values);
  QmBrepData* raw = nullptr;
  uint32_t status = QmBrepData::Create(newContext.Get(), newContext->GetBehaviour(), raw);
  // A null body with status 0 is turned into 200, so that the caller never sees success without a
  // body.
  if (status != 0 || raw == nullptr) return Fail(status != 0 ? status : 200, __LINE__);
  QmCstPtr<QmBrepData> body(raw);
  QmCloneAdditionalData(source, *body);
  if (source.HasBoundingBox())
    for (int i = 0; i < 6; ++i) body->m_afBox[i] = source.m_afBox[i];
  if (settings.m_pSurfaceKindsBySubGeometry == nullptr && settings.m_pCurveKindsBySubGeometry == nullptr)
    newContext->SetNonNurbs(false);
  QmCopyGraphicsOnly(source, *body);

  // Done for the whole body before the first face is converted, because faces can share a surface:
  // a later face with UV curves must already count when an earlier one on the same surface is
  // converted.
  if (!settings.m_bKeepParametrization) {
    for (uint32_t i = 0; i < sourceFaces.GetCount(); ++i)
      if (sourceFaces[i] != nullptr && sourceFaces[i]->GetSurface() != nullptr && sourceFaces[i]->HasUVCurves())
        converter.SetSurfaceFlags(sourceFaces[i]->GetSurface(), kQmNurbHasUVCurves);
  }

  uint32_t lastFailure = 0;
  uint32_t produced = 0;
  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = source.GetConnexArray();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    converter.m_uiConnex = c;
    const QmConnex* sourceConnex = connexes.m_pData[c].Get();
    if (sourceConnex == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmConnex> connex(new QmConnex());
    if (!connex) return Fail(200, __LINE__);
    connex->CopyGraphicsAndAttributes(*sourceConnex);
    for (uint32_t s = 0; s < sourceConnex->GetNumberOfShells(); ++s) {
      converter.m_uiShell = s;
      const QmShell* sourceShell = sourceConnex->GetShell(s);
      if (sourceShell == nullptr) ThrowStrongAssertFailed();
      QmCstPtr<QmShell> shell(new QmShell(sourceShell->m_ucClosed));
      if (!shell) return Fail(200, __LINE__);
      shell->CopyGraphicsAndAttributes(*sourceShell);
      for (uint32_t f = 0; f < sourceShell->GetNumberOfFaces(); ++f) {
        converter.m_uiFace = f;
        const QmFace* sourceFace = sourceShell->GetFace(f);
        if (sourceFace == nullptr) ThrowStrongAssertFailed();
        // With the final treatment, a loop-less face is converted as a copy
        // bounded by its surface's domain.
        QmCstPtr<QmFace> bounded;
        // If the tool is missing or one of the steps fails, bounded stays empty and the source
        // face itself is converted.
        if (settings.m_bFinalTreatment && sourceFace->GetNumberOfLoops() == 0 && sourceFace->GetSurface() != nullptr) {
          if (auto bound = BrepToolsServices().createBoundedFaceFromSurface; bound != nullptr) {
            QmFace* copy = nullptr;
            if (sourceFace->CopyFace(copy) == 0 && copy != nullptr) {
              QmCstPtr<QmFace> held(copy);
              // The tool gets the address of this pointer and may replace the face; held keeps the
              // copy alive until bounded has been assigned.
              QmFace* raw = held.Get();
              if (bound(*held->GetSurface(), context->GetTolerance(), &raw, 1) == 0 && raw != nullptr) bounded = raw;
            }
          }
        }
        QmCstPtr<QmFace> face;
        uint8_t faceOrientation = 2;
        status = ConvertFace(converter, bounded ? *bounded : *sourceFace, sourceShell->GetFaceOrientation(f), face,
                             faceOrientation, usedBoxes);
        if (status != 0) {
          // Returning here drops the partly built body, as result has not been set yet.
          if (!continueOnFailure) {
            Record("QMKERNEL_COPYANDCONVERTTONURB", "Failure");
            return Fail(status, __LINE__);
          }
          lastFailure = status;
        } else {
          // Taken from the source face even when the bounded copy was the one converted.
          AddModellerAttributes(*sourceFace, *face);
          if ((settings.m_uiTagFlags & 0x1) != 0) {
            QmgAdditionalDataBaseTypes* tag = IndexTag(*face);
            if (tag == nullptr) return Fail(200, __LINE__);
            // The tag is the face's position among the converted faces, counted across shells and
            // connexes.
            tag->m_aiIntegers.Append(static_cast<int32_t>(produced));
          }
          ++produced;
          // Adds the orientation that ConvertFace returned, not the source shell's, since the
          // surface conversion may change it.
          shell->AddFace(face, faceOrientation);
        }
        // A true return asks to stop. This ends the conversion without a body even with
        // continueOnFailure.
        if (progress != nullptr && progress->Increment(1)) return Fail(kQmNurbStopped, __LINE__);
        // Advances for failed faces too, while produced does not. The face numbers in the edge
        // pairs and the face tags therefore drift apart by one with each failed face.
        ++converter.m_uiFaceNumber;
      }
      connex->AddShell(shell);
    }
    body->AddConnex(connex);
  }
  // Tolerances are recomputed before the vertices, so the vertices are computed on the body with
  // its new tolerances.
  if (settings.m_bFinalTreatment) {
    // The healed tolerances' status is not used.
    if (auto heal = BrepToolsServices().computePreciseTolerances; heal != nullptr) heal(*body, 1, 23);
    body->ComputeVertices();
  }
  result = body;
  if (settings.m_bFinalTreatment) {
    // Works on the body that result already refers to, and its status does not affect the returned
    // one.
    if (auto reset = BrepToolsServices().reparametrizeFaceSurfaces; reset != nullptr) reset(*body);
  }
  if (progress != nullptr) progress->Finish();
  if (lastFailure != 0) Record("QMKERNEL_COPYANDCONVERTTONURB", "Failure");
  // Can be nonzero although result is set: the body then lacks the faces that failed.
  return lastFailure;
}

}  // namespace

// Runs the conversion and turns a QmuMallocException into status 200; other exceptions pass
// through to the caller. The status alone does not tell whether there is a body, because with
// continueOnFailure a nonzero status can come with one.
uint32_t CopyAndConvertToNurb(const QmBrepData& source, const QmgApproximation& settings, bool continueOnFailure,
                              QmBrepData*& out, TProgress* progress, QmTArray<QmNurbProblem>* problems) {
  QmCstPtr<QmBrepData> result;
  uint32_t status;
  try {
    status = ConvertBody(source, settings, continueOnFailure, result, progress, problems);
  } catch (const QmuMallocException&) {
    status = Fail(200, __LINE__);
    // The exception may come from the last treatment step, after result was set; resetting it
    // keeps a half-treated body from being handed out.
    result.Reset();
  }
  // Without a result, out keeps the value the caller gave it, so the caller should set it to null
  // beforehand.
  if (result) out = QmHandOut(result);
  return status;
}
