#include "zrlibwrapper/QmCreateGxBrep.h"

#include <algorithm>
#include <cmath>

#include "base/QmTArray.h"
#include "core/QmGraphics.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/base/GxErrorReport.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxShell.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmRepairBrepConsistency.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "zrlibwrapper/QmGxAttributeTransfer.h"
#include "zrlibwrapper/QmGxBrepConversionContext.h"
#include "zrlibwrapper/QmGxBrepSeamSplit.h"
#include "zrlibwrapper/QmGxFaceSurfaceDomain.h"

namespace {

constexpr uint32_t kStatusFailure = kQmGxConvFailure;
constexpr uint32_t kStatusMissing = kQmGxConvMissing;
constexpr uint32_t kStatusClampFailed = 17;
constexpr uint32_t kStatusSplitFailed = 14;

uint32_t stTrace(uint32_t status, int32_t line) { return QmCreateGxBrepTrace(status, line); }
uint32_t stLibraryFailure(GxStatus status, int32_t line) { return QmCreateGxBrepLibraryFailure(status, line); }
void stAttachGraphics(const QmStep& step, GxAObject* entity) { QmCreateGxBrepAttachGraphics(step, entity); }

// Detaches the attribute; it goes with its last owner.
void stDropAttribute(GxAObject* entity, GxAttribute* attribute) {
  entity->RemoveAttribute(attribute);
  attribute->RemoveOwner(entity);
}

void stAttachRecord(GxAObject* entity, const GxTA<int32_t>& ints) {
  if (entity == nullptr) return;
  auto* record = new (GxBridgeContext()) GxGenericAttribute(kQmGxBrepRecordAttribute, kGxAttributeClone, 0, &ints,
                                                            nullptr, nullptr);
  if (record != nullptr) entity->AddAttribute(record);
}

// The check and the repairs that can bring the body to a state the
// conversion accepts (consistent, or only out of its tolerance range): 0
// then, else the status that ends the conversion. Repairs that keep
// trading one fault for another end it after a few rounds.
uint32_t stCheckAndRepair(QmBrepData& body) {
  return QmKernelTools::RepairBrepConsistency(body, body.CheckConsistency(0, nullptr),
                                              QmKernelTools::ConsistencyRepairSettings());
}

// The face's outer loop to the front of its loop array: 0, or -1 for an
// outer-loop index past the loops. A face without outer loop (one bounded
// by its surface's seams and poles only, such as a whole sphere) keeps its
// loops in their order.
uint32_t stOuterLoopFirst(QmFace& face) {
  const uint32_t count = face.GetNumberOfLoops();
  if (count == 0) return 0;
  const int16_t outer = face.GetOuterLoopIndexSigned();
  if (outer <= 0) return 0;
  if (static_cast<uint32_t>(outer) >= count) return stTrace(kStatusFailure, __LINE__);
  const QmCstPtr<QmLoop> first(face.GetLoop(0));
  const QmCstPtr<QmLoop> outerLoop(face.GetLoop(static_cast<uint32_t>(outer)));
  face.SetLoop(0, outerLoop);
  face.SetLoop(static_cast<uint32_t>(outer), first);
  face.SetOuterLoopIndex(0);
  return 0;
}

// The side of the face in its shell against its surface's normal: the
// shell's orientation of the face turned by the face's surface sense (0:
// the face's normal runs against its surface's).
uint8_t stSideOnSurface(const QmFace& face, uint8_t orientation) {
  if (orientation == 2 || face.GetSurfaceSense() != 0) return orientation;
  return orientation == 1 ? 0 : 1;
}

// Whether the surface gives a point in the middle of the box (of its
// domain where the box is unbounded).
bool stEvaluates(const GxSurface& surface, const GxExtent2d& box) {
  const GxExtent2d natural = surface.GetNaturalUVDomain();
  const auto middle = [](double lo, double hi, double nlo, double nhi) {
    if (std::isfinite(lo) && std::isfinite(hi)) return 0.5 * (lo + hi);
    if (std::isfinite(nlo) && std::isfinite(nhi)) return 0.5 * (nlo + nhi);
    return std::isfinite(lo) ? lo : std::isfinite(hi) ? hi : 0.0;
  };
  GxVector3d point;
  return surface.EvaluatePoint(middle(box.UMin(), box.UMax(), natural.UMin(), natural.UMax()),
                               middle(box.VMin(), box.VMax(), natural.VMin(), natural.VMax()), &point) == kGxSuccess &&
         std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

uint32_t stConvertFace(QmGxBrepConversionContext& context, QmFace& face, uint8_t shellOrientation) {
  if (shellOrientation == 2) {
    stTrace(kStatusMissing, __LINE__);
    return kStatusFailure;
  }
  const uint8_t orientation = stSideOnSurface(face, shellOrientation);
  if (const uint32_t status = stOuterLoopFirst(face); status != 0) return status;
  // A face-use of a closed first shell faces into its region: orientation
  // 1 goes to the inner side.
  const bool bounding = context.m_pShell->IsClosed() && context.m_uiShellIndex == 0;
  const uint32_t code = bounding ? (orientation == 1 ? 2 : 1) : (orientation == 1 ? 1 : 2);
  GxBrepMaker& maker = context.m_oMaker;
  GxFace* made = maker.MakeFace(code);
  if (made == nullptr) return stTrace(kStatusFailure, __LINE__);
  CopyGenericAttributeToGx(&face, made, 106);
  CopyModellerAttributesToGx(&face, made);
  made->SetTolerance(std::max(face.GetTolerance(), context.m_dFloorTolerance));
  // A face off its surface's domain is converted on a copy of the surface
  // whose domain holds it: a library face must lie in its surface's domain.
  QmgDomain domain;
  face.GetUVDomain(domain);
  QmgCountedPtr<QmgSurface> held;
  bool unrolled[2] = {false, false};
  if (const uint32_t status = QmSurfaceHoldingFaceBox(face, *context.m_pTopoContext, held, domain, unrolled);
      status != 0)
    return stTrace(status, __LINE__);
  GxSurface* surface = nullptr;
  if (const uint32_t status = ConvertKernelSurfaceToGx(held, true, true, &surface); status != 0)
    return stTrace(status, __LINE__);
  // A face winding more than once round a periodic direction lies on its
  // surface taken as open over the face's range there.
  if (unrolled[0] || unrolled[1]) {
    const GxExtent2d box = ConvertKernelDomain(domain);
    auto* adapter = surface->IsKindOf(kGxClassQmgSurface) ? static_cast<GxQmgSurface*>(surface) : nullptr;
    for (uint32_t d = 0; d < 2; ++d) {
      if (!unrolled[d]) continue;
      const GxExtent1d range = d == 0 ? GxExtent1d{box.UMin(), box.UMax()} : GxExtent1d{box.VMin(), box.VMax()};
      if (adapter == nullptr || adapter->OpenPeriodicDirection(d, range) != kGxSuccess) {
        delete surface;
        return stTrace(kStatusFailure, __LINE__);
      }
    }
  }
  if (const uint32_t status = QmNarrowFaceBoxToGxSurface(face, *context.m_pTopoContext, *surface, domain);
      status != 0) {
    delete surface;
    return stTrace(status, __LINE__);
  }
  // A kind the library wraps but cannot evaluate (a blend of the sibling
  // library) makes no face of the B-rep.
  if (!stEvaluates(*surface, ConvertKernelDomain(domain))) {
    delete surface;
    return stTrace(kGxConvUnsupportedKind, __LINE__);
  }
  if (const GxStatus status = maker.SetFaceSurface(surface, ConvertKernelDomain(domain)); status != kGxSuccess) {
    delete surface;
    return stLibraryFailure(status, __LINE__);
  }
  for (uint32_t i = 0; i < face.GetNumberOfLoops(); ++i) {
    const QmLoop* loop = face.GetLoop(i);
    if (loop == nullptr) return stTrace(kStatusMissing, __LINE__);
    if (const uint32_t status = ConvertLoopToGx(context, *loop); status != 0) return stTrace(status, __LINE__);
  }
  if (context.m_bNonManifold) {
    context.m_bNonManifold = false;
    if (GxAttribute* side = made->FindAttribute(kQmGxFaceSideAttribute); side != nullptr) {
      stDropAttribute(made, side);
    } else {
      GxTA<int32_t> ints;
      ints.Add(static_cast<int32_t>(code));
      if (GxAttribute* created = GxCreateAttribute(GxBridgeContext(), kQmGxFaceSideAttribute, kGxAttributeClone, 0,
                                                   &ints, nullptr, nullptr);
          created != nullptr)
        made->AddAttribute(created);
    }
  }
  stAttachGraphics(face, made);
  maker.EndFace();
  return 0;
}

uint32_t stConvertShell(QmGxBrepConversionContext& context) {
  QmShell& shell = *context.m_pShell;
  GxShell* outer = nullptr;
  GxShell* inner = nullptr;
  if (const GxStatus status = context.m_oMaker.MakeShells(&outer, &inner); status != kGxSuccess)
    return stLibraryFailure(status, __LINE__);
  shell.BuildCoEdgeFaceIndexMap(context.m_oCoEdgeFaces);
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) {
    QmFace* face = shell.GetFace(i);
    if (face == nullptr) return stTrace(kStatusMissing, __LINE__);
    if (const uint32_t status = stConvertFace(context, *face, shell.GetFaceOrientation(i)); status != 0)
      return stTrace(status, __LINE__);
  }
  stAttachGraphics(shell, outer);
  stAttachGraphics(shell, inner);
  GxTA<int32_t> record;
  record.Add(static_cast<int32_t>(context.m_uiConnexIndex));
  record.Add(static_cast<int32_t>(context.m_uiShellIndex));
  record.Add(shell.IsClosed() ? 1 : 0);
  record.Add(shell.GetNumberOfFaces() != 0 && shell.GetFace(0) != nullptr
                 ? stSideOnSurface(*shell.GetFace(0), shell.GetFaceOrientation(0))
                 : 0);
  stAttachRecord(inner, record);
  stAttachRecord(outer, record);
  if (const GxStatus status = context.m_oMaker.EndShell(); status != kGxSuccess)
    return stLibraryFailure(status, __LINE__);
  return 0;
}

uint32_t stConvertConnex(QmGxBrepConversionContext& context, const QmConnex& connex, GxBrep& brep) {
  const bool solid = connex.AreAllShellsClosed();
  GxRegion* first = nullptr;
  for (uint32_t i = 0; i < connex.GetNumberOfShells(); ++i) {
    GxRegion* region = nullptr;
    if (solid) {
      region = context.m_oMaker.MakeRegion(i == 0 ? 1 : 0, i == 0 ? brep.GetInfiniteRegion() : first);
      if (region == nullptr) return stTrace(kStatusFailure, __LINE__);
      if (i == 0) first = region;
      stAttachGraphics(connex, region);
    }
    context.m_pShell = connex.GetShell(i);
    if (context.m_pShell == nullptr) return stTrace(kStatusMissing, __LINE__);
    context.m_uiShellIndex = i;
    context.m_oEntities.RemoveAll();
    if (const uint32_t status = stConvertShell(context); status != 0) return stTrace(status, __LINE__);
    if (region != nullptr) {
      if (const GxStatus status = context.m_oMaker.EndRegion(); status != kGxSuccess)
        return stLibraryFailure(status, __LINE__);
    }
  }
  return 0;
}

// The walk of the checked body into the B-rep the maker holds.
uint32_t stConvertBody(QmGxBrepConversionContext& context, QmBrepData& body, GxBrep& brep) {
  QmCountedPtrArray<QmConnex> connexes;
  const QmArrayBase<QmCstPtr<QmConnex>>& held = body.GetConnexes();
  for (uint32_t c = 0; c < held.m_uiCount; ++c) connexes.Append(held.m_pData[c].Get());
  GxTA<int32_t> record;
  for (uint32_t c = 0; c < connexes.GetCount(); ++c) {
    const QmConnex* connex = connexes.GetAt(c);
    if (connex == nullptr) return stTrace(kStatusMissing, __LINE__);
    context.m_uiConnexIndex = c;
    if (const uint32_t status = stConvertConnex(context, *connex, brep); status != 0) return stTrace(status, __LINE__);
    record.Add(static_cast<int32_t>(connex->GetNumberOfShells()));
    record.Add(connex->AreAllShellsClosed() ? 1 : 0);
  }
  if (const GxStatus status = context.m_oMaker.EndBrep(); status != kGxSuccess)
    return stLibraryFailure(status, __LINE__);
  stAttachRecord(&brep, record);
  stAttachGraphics(body, &brep);
  if (!body.IsClosed()) {
    uint8_t orientation = 2;
    body.GetFacePointer(0, &orientation, nullptr);
    SetOpenBodyOrientationAttribute(&brep, orientation == 1 ? 1 : 0);
  }
  return 0;
}

}  // namespace

uint32_t QmGxBridgeTrace(uint32_t status, const char16_t* source, int32_t line) {
  QmKGeomTraceError(status, source, line, 0);
  return status;
}

uint32_t QmGxBridgeLibraryFailure(GxStatus status, const char16_t* source, const wchar_t* librarySource,
                                  int32_t line) {
  GxReportError(status, librarySource, line, nullptr);
  return QmGxBridgeTrace(status == kGxInterrupted ? kQmGxConvInterrupted : kQmGxConvFailure, source, line);
}

uint32_t QmCreateGxBrepTrace(uint32_t status, int32_t line) {
  return QmGxBridgeTrace(status, u"zrlibwrapper/creategxbrep", line);
}

uint32_t QmCreateGxBrepLibraryFailure(GxStatus status, int32_t line) {
  return QmGxBridgeLibraryFailure(status, u"zrlibwrapper/creategxbrep", L"zrlibwrapper/creategxbrep", line);
}

void QmCreateGxBrepAttachGraphics(const QmStep& step, GxAObject* entity) {
  if (step.GetGraphics() != nullptr && entity != nullptr) AttachGraphicsSource(entity, *step.GetGraphics());
}

uint32_t SetOpenBodyOrientationAttribute(GxBrep* brep, int32_t value) {
  if (brep == nullptr) return kGxBadArgument;
  GxAttribute* present = brep->FindAttribute(kQmGxOpenBodyOrientationAttribute);
  if (present != nullptr && !present->IsKindOf(kGxClassLongAttribute)) return kGxBadArgument;
  if (present != nullptr) {
    if (present->GetIntCount() == 1 && present->GetInts()[0] == value) return kGxSuccess;
    stDropAttribute(brep, present);
  }
  auto* attribute = new (GxBridgeContext()) GxLongAttribute(kQmGxOpenBodyOrientationAttribute, value, kGxAttributeClone, 0);
  if (attribute == nullptr) return kGxOutOfMemory;
  brep->AddAttribute(attribute);
  return kGxSuccess;
}

namespace {

// The B-rep's tolerance: the body's, or for a body that sets none the
// session's (the topology context's), or failing that a micrometre's
// worth of the model unit: the library refuses a B-rep of tolerance 0.
double stBrepTolerance(const QmBrepData& body, const QmTopoContext& topoContext) {
  constexpr double kLeast = 1e-12;
  constexpr double kFallback = 1e-6;
  const double own = body.GetTolerance();
  if (std::isfinite(own) && own > kLeast) return own;
  const double session = topoContext.GetTolerance();
  if (std::isfinite(session) && session > kLeast) return session;
  return kFallback;
}

// The largest tolerance a face, edge or vertex of the body sets itself.
double stLargestOwnTolerance(QmBrepData& body) {
  double largest = 0.0;
  const auto take = [&largest](double t) {
    if (std::isfinite(t)) largest = std::max(largest, t);
  };
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) take(faces.m_pData[i]->GetTolerance());
  QmCountedPtrArray<QmEdge> edges;
  body.GetEdges(edges, nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) take(edges.GetAt(i)->GetTolerance());
  QmCountedPtrArray<QmVertex> vertices;
  body.GetVertices(vertices, nullptr);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) take(vertices.GetAt(i)->GetTolerance());
  return largest;
}

// The conversion proper; the B-rep it makes is in *made from its start
// on, so that the caller deletes it whatever ends the conversion.
uint32_t stCreate(QmBrepData& body, uint8_t split, uint8_t splitOption, int64_t splitArgument, GxBrep** made) {
  QmTopoContext* topoContext = body.GetTopoContext();
  if (topoContext == nullptr) return stTrace(kStatusMissing, __LINE__);
  const QmTopoContextMemoryGuard guard(topoContext);
  if (topoContext->LoadFromDisk() != 0) return stTrace(kStatusFailure, __LINE__);
  topoContext->SetModified(true);
  if (topoContext->IsNoClamp() && body.ClampUVCurves() != 0) return stTrace(kStatusClampFailed, __LINE__);
  if (const uint32_t status = stCheckAndRepair(body); status != 0) return stTrace(status, __LINE__);

  QmGxBrepConversionContext context;
  context.m_pTopoContext = topoContext;
  // The library holds every tolerance within its band of the B-rep's: a
  // body with an entity far looser than itself (a peer's edge of a
  // tolerance a thousand times the body's) is held at the tolerance that
  // band asks, its tighter entities raised to it.
  const double tolerance = std::max(stBrepTolerance(body, *topoContext),
                                    stLargestOwnTolerance(body) / kGxToleranceBand * (1.0 + 1e-9));
  context.m_dFloorTolerance = tolerance;
  context.m_oMaker.Init();
  GxBrep* brep = context.m_oMaker.MakeBrep(GxBridgeContext(), tolerance);
  if (brep == nullptr) return stLibraryFailure(kGxOutOfMemory, __LINE__);
  *made = brep;
  brep->SetCompressed(body.IsCompressed() ? 1 : 0);
  uint32_t status = stConvertBody(context, body, *brep);
  if (status == 0 && (split != 0 || splitOption != 0)) {
    status = SplitConvertedGxBrepAtSeams(brep, tolerance, splitArgument, splitOption, &body);
    if (status == kStatusSplitFailed) QmToolDebugEvent("QMKERNEL_SPLITATSEAMS", "Failure");
  }
  // Only a B-rep the library's operations accept leaves the conversion (a
  // part with an edge far looser than the body is one they refuse).
  if (status == 0)
    if (const GxStatus valid = brep->Validate(); valid != kGxSuccess) return stLibraryFailure(valid, __LINE__);
  return status;
}

}  // namespace

uint32_t CreateGxBrepFromBrepData(QmBrepData* body, uint8_t splitAtSeams, GxBrep** out, uint8_t splitOption,
                                  int64_t splitArgument) {
  if (out == nullptr) return stTrace(kStatusMissing, __LINE__);
  *out = nullptr;
  if (body == nullptr) return stTrace(kStatusMissing, __LINE__);
  GxBrep* brep = nullptr;
  uint32_t status = kStatusFailure;
  try {
    status = stCreate(*body, splitAtSeams, splitOption, splitArgument, &brep);
  } catch (...) {
    status = kStatusFailure;
  }
  if (status != 0) {
    // Nothing half converted leaves the call.
    delete brep;
    return stTrace(status, __LINE__);
  }
  *out = brep;
  return 0;
}
