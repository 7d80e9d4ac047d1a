/*
 * Turns drawings into stored 2D wire tessellations, made of a coordinate array and a tree of
 * records whose codes tell how to read it. Drawings, sheets and views are walked to the end even
 * after a failure and return the last nonzero status, while a block stops at its first failure.
 * One context serves a whole block, so its sub-blocks share the coordinate array and the map of
 * records already written. Curves and vertex sets leave codes with a count but no offset, so
 * points and codes must be appended in the same order.
 */
#include "tessellation/wiretessellation/TessellateDrawing.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/QmTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "tessellation/wiretessellation/QmDrawingCurvePolylines.h"
#include "tessellation/wiretessellation/QmDrawingFilledAreaTessellation.h"
#include "tessellation/wiretessellation/QmWireTessContext.h"
#include "transformation/QmMatrix.h"
#include "view/QmDrawing.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrawingTessellationServices.h"
#include "view/QmDrawingView.h"
#include "view/QmDrwClipFrame.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmDrwPicture.h"
#include "view/QmDrwVertices.h"

namespace {
constexpr char16_t kSource[] = u"tessellation/wiretessellation";

// The GetType values told apart in TessellateDrawingEntity; the static casts there rely on each
// value matching its class.
constexpr uint32_t kDrwCurve = 1000165;
constexpr uint32_t kDrwVertices = 1000166;
constexpr uint32_t kDrwPicture = 1000167;
constexpr uint32_t kDrwFilledArea = 1000168;
constexpr uint32_t kDrwCurve3D = 1000170;
// The value of a job's m_uiTessellationForm that sends a block through ConvertTessellation instead
// of the computation here.
constexpr uint32_t kPRCForm = 2;
// The estimate of a block's points only reserves the coordinates up to
// this many floats; past it the array grows as the points come.
constexpr uint64_t kMaxReservedFloats = uint64_t{1} << 24;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// Traces 200 but returns 20, which lets a caller tell a tree that is too deep or holds itself from
// the other refusals.
uint32_t TooDeep(int line) {
  Traced(200, line);
  return 20;
}

// Whether no walk down the block tree goes deeper than the bound and no
// block holds itself. Each block is measured once (its height kept), so a
// tree of shared blocks costs its blocks, not its expansion.
class BlockTreeCheck {
 public:
  // A height of 0 stands for a refusal, as a measured block has at least height 1. The sets are
  // not cleaned up after a refusal, so a check object serves one root only.
  bool Bounded(const QmDrawingBlock& root) { return Height(root, 1) != 0; }

 private:
  // Gives the number of levels from this block down, itself included: 1 for a block without
  // sub-blocks, otherwise one more than its highest sub-block.
  uint32_t Height(const QmDrawingBlock& block, uint32_t depth) {
    if (const auto found = m_mHeights.find(&block); found != m_mHeights.end()) {
      // A block measured before may now hang lower in the tree, so its known height is tested
      // again from the present depth. At depth 5 a height of 3 reaches level 7, hence the minus 1.
      return depth + found->second - 1 > kQmMaxDrawingBlockDepth ? 0 : found->second;
    }
    // The insertion fails when the block is already on the path from the root, which means that it
    // holds itself.
    if (depth > kQmMaxDrawingBlockDepth || !m_sOnPath.insert(&block).second) return 0;
    uint32_t height = 1;
    for (uint32_t i = 0; i < block.GetSubBlockCount(); ++i) {
      const QmDrawingBlock* sub = block.GetSubBlock(i);
      if (sub == nullptr) continue;
      const uint32_t below = Height(*sub, depth + 1);
      if (below == 0) return 0;
      height = std::max(height, below + 1);
    }
    // Taken off the path but kept among the heights: a block shared by two parents is allowed,
    // only one below itself is not.
    m_sOnPath.erase(&block);
    m_mHeights.emplace(&block, height);
    return height;
  }

  std::unordered_map<const QmDrawingBlock*, uint32_t> m_mHeights;
  std::unordered_set<const QmDrawingBlock*> m_sOnPath;
};

void SetProcessValuesFromSession() {
  const QmStepSession* session = GetGlobalSession();
  // Without a session both values fall back to 0.001. Block and clip frame computations call this
  // before they sample their curves, so a change in the session takes effect at the next
  // computation.
  SetTessSmallestFaceThickness(session != nullptr ? session->GetCurrentSmallestFaceThickness() : 0.001);
  SetTessGranularity(session != nullptr ? session->GetCurrentGranularity() : 0.001);
}

double Diagonal(const QmgBox& box) { return std::sqrt((box.m_max - box.m_min).SquaredLength()); }

// The code n of a run of n points, refused past the code's value bits.
uint32_t AppendCountCode(QmStoredW2DTessData& tessellation, int32_t parent, uint32_t n, uint32_t flags, int line) {
  // The count shares its word with the flag bits, so a larger one would change the kind of the
  // code.
  if (n > kQmWireCodeValueMask) return Traced(200, line);
  tessellation.GetWireRecord(parent)->AppendCode(flags | n);
  return 0;
}

// A copy of the job's request with a result array of its own, so that
// emptying it leaves the job's untouched.
QmGraphicParameters RequestCopy(const QmProductTessellation& job) {
  QmGraphicParameters parameters = job.m_oSettings.m_oParameters;
  parameters.m_pFaceTessellations = new QmArrayOfTessData;
  parameters.m_pPreviousResult = nullptr;
  return parameters;
}

// From option 2 upwards the source geometry is given up once its tessellation exists.
bool ReleasesGeometry(const QmProductTessellation& job) { return job.m_oSettings.m_uiOptions >= 2; }

uint32_t TessellateItem(QmPRCAllBase* entity, bool force, QmProductTessellation& request) {
  // Referenced entities that are not representation items, null ones included, are passed over and
  // count as success.
  auto* item = dynamic_cast<QmRepresentationItem*>(entity);
  return item != nullptr ? item->Tessellate(force ? 1u : 0u, request) : 0;
}

uint32_t TessellateBlockOf(QmDrawingBlock* block, bool force, QmProductTessellation& request) {
  return block != nullptr ? block->Tessellate(force ? 1u : 0u, request) : 0;
}

// Tessellates a view with all it refers to and then the view nested in it. The set holds the views
// from the starting one down to the current one, so a view nested in itself ends with TooDeep
// instead of recursing on.
class ViewWalk {
 public:
  ViewWalk(bool force, QmProductTessellation& request) : m_bForce(force), m_rRequest(request) {}

  uint32_t Walk(QmDrawingView& view, uint32_t depth) {
    if (depth > kQmMaxDrawingViewDepth || !m_sOnPath.insert(&view).second) return TooDeep(__LINE__);
    uint32_t result = 0;
    // A success does not erase an earlier failure, but a later failure replaces it: 200, 0, 20
    // gives 20.
    auto keep = [&result](uint32_t status) {
      if (status != 0) result = status;
    };
    keep(TessellateBlockOf(view.GetBlock(), m_bForce, m_rRequest));
    for (uint32_t i = 0; i < view.m_apEntityReferences.GetCount(); ++i)
      keep(TessellateItem(view.m_apEntityReferences.GetAt(i), m_bForce, m_rRequest));
    for (uint32_t i = 0; i < view.m_apSecondaryReferences.GetCount(); ++i)
      keep(TessellateItem(view.m_apSecondaryReferences.GetAt(i), m_bForce, m_rRequest));
    // The view entity a view holds is the view nested in it.
    if (auto* nested = dynamic_cast<QmDrawingView*>(view.m_pStoredReference.Get())) keep(Walk(*nested, depth + 1));
    if (QmDrwClipFrame* frame = view.GetClipFrame()) keep(TessellateClipFrameForRequest(*frame, m_bForce, m_rRequest));
    m_sOnPath.erase(&view);
    return result;
  }

 private:
  bool m_bForce;
  QmProductTessellation& m_rRequest;
  std::unordered_set<const QmDrawingView*> m_sOnPath;
};

}  // namespace

// Empties the result array and the bounding sphere in place, so whoever shares the array sees it
// emptied. This is why the job's settings go through RequestCopy first. Parameters without a
// result array are refused with 200.
uint32_t ResetTessOutput(QmGraphicParameters& parameters) {
  parameters.m_pPreviousResult = nullptr;
  QmArrayOfTessData* results = parameters.GetFaceTessellations();
  if (results == nullptr) return Traced(200, __LINE__);
  ResetCountedPtrArray(results->m_aTessData, 0);
  results->m_oBoundingSphere.Reset();
  return 0;
}

// Computes a block's tessellation afresh and stores it in the block only when everything has
// succeeded; on a failure the block keeps what it had. The caller's parameters lose their earlier
// results and receive the reference box, but their chord height, angle and divisor stay as given.
uint32_t ComputeDrawingBlockTessellation(QmDrawingBlock& block, QmGraphicParameters& parameters) {
  if (block.IsEmpty()) {
    // An empty block still gets a tessellation, one without points, so it has a result like any
    // other block.
    block.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(new QmStoredW2DTessData));
    return 0;
  }
  // Must come before the records are written. TessellateSubBlock refers to a block it has met by
  // its record, so a block holding itself would give a record that leads back to itself.
  if (!BlockTreeCheck().Bounded(block)) return TooDeep(__LINE__);
  if (const uint32_t status = ResetTessOutput(parameters); status != 0) return status;
  QmGraphicParameters work = parameters;
  // Drawings are sampled more finely than the request asks. A divisor of 500 becomes 5000 and one
  // of 2000 stops at 10000; an angle of 40 becomes 20 and one of 15 stops at 10.
  work.m_dDivisor = std::min(work.m_dDivisor * 10.0, 10000.0);
  work.m_dAngle = std::max(work.m_dAngle * 0.5, 10.0);
  // A chord height of 0 asks for one derived from the size of the block: a diagonal of 50 with a
  // divisor of 5000 gives 0.01. A height given by the caller is used as it is.
  if (work.m_dChordHeight == 0.0) {
    QmgBox box;
    box.SetEmpty();
    if (block.ComputeBoundingBox(box, 0) != 0) return 0xFFFFFFFFu;
    // An empty box leaves the chord height at 0: the angle alone rules.
    if (box.IsValid()) {
      work.m_dChordHeight = Diagonal(box) / work.m_dDivisor;
      work.m_oReferenceBox = box;
    }
  }
  SetProcessValuesFromSession();

  QmCstPtr<QmStoredW2DTessData> tessellation(new QmStoredW2DTessData);
  QmTArray<float>& coordinates = tessellation->GetCoordinatesForWrite();
  // Two floats a point, doubled in 64 bits so that a large count cannot wrap. The number is only a
  // reservation, and a wrong estimate does not change the result.
  const uint64_t estimate = 2 * uint64_t{block.GetTessellationPointCount(work)};
  if (estimate != 0 && estimate <= kMaxReservedFloats) coordinates.SetCapacity(static_cast<uint32_t>(estimate));
  // The context keeps pointers to work and to the coordinates, so both must outlive it.
  QmWireTessContext context(work, coordinates);
  // Sub-blocks come before entities, here and in TessellateSubBlock. CollectPictures walks in the
  // same order, because picture codes refer to the referenced objects by index; a change of order
  // has to be made in all three. The parent -1 stands for the root record.
  for (uint32_t i = 0; i < block.GetSubBlockCount(); ++i) {
    const QmDrawingBlock* sub = block.GetSubBlock(i);
    if (sub != nullptr && TessellateSubBlock(sub, context, *tessellation, -1) != 0) return 0xFFFFFFFFu;
  }
  for (uint32_t i = 0; i < block.GetEntityCount(); ++i) {
    const QmDrwEntity* entity = block.GetEntity(i);
    if (entity != nullptr && TessellateDrawingEntity(entity, context, *tessellation, -1) != 0) return 0xFFFFFFFFu;
  }
  // The totals are taken over the finished records, so nothing may be added after this call.
  if (const int32_t status = tessellation->ComputeTotals(); status != 0)
    return Traced(static_cast<uint32_t>(status), __LINE__);
  block.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(tessellation.Get()));
  parameters.m_oReferenceBox = work.m_oReferenceBox;
  return 0;
}

// Writes a sub-block as a child record of its parent, with its own sub-blocks and entities below
// it. The context's map ensures that a block used in several places has one record, which the
// other places refer to.
uint32_t TessellateSubBlock(const QmDrawingBlock* block, QmWireTessContext& context,
                            QmStoredW2DTessData& tessellation, int32_t parent, uint32_t depth) {
  if (block == nullptr) return Traced(200, __LINE__);
  if (depth > kQmMaxDrawingBlockDepth) return TooDeep(__LINE__);
  void* key = const_cast<QmDrawingBlock*>(block);
  void* known = nullptr;
  if (context.m_oBlocks.Lookup(key, known)) {
    // A sub-block met again: its record is referred to, not written twice.
    tessellation.GetWireRecord(parent)->AddSubRecordCode(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(known)));
    return 0;
  }
  uint32_t index = 0;
  if (const int32_t made = tessellation.AddChildWireRecord(parent, &index, kQmWireCodeChild); made != 0)
    return Traced(static_cast<uint32_t>(made), __LINE__);
  // The map holds the record's index in place of a pointer, not an address. An index of 0 would
  // look like a null pointer, so only the result of Lookup tells whether a block is known.
  context.m_oBlocks.SetAt(key, reinterpret_cast<void*>(uintptr_t{index}));
  const auto own = static_cast<int32_t>(index);
  // The placement goes into the record as a matrix and the points stay in the block's own frame.
  if (const QmCoordinateSystem* placement = block->GetCoordinateSystem()) {
    QmMatrix matrix;
    placement->GetGlobalMatrix(matrix);
    if (const int32_t set = tessellation.GetWireRecord(own)->SetMatrix(tessellation, matrix); set != 0)
      return Traced(static_cast<uint32_t>(set), __LINE__);
  }
  for (uint32_t i = 0; i < block->GetSubBlockCount(); ++i) {
    const QmDrawingBlock* sub = block->GetSubBlock(i);
    if (sub == nullptr) continue;
    if (const uint32_t status = TessellateSubBlock(sub, context, tessellation, own, depth + 1); status != 0)
      return Traced(status, __LINE__);
  }
  for (uint32_t i = 0; i < block->GetEntityCount(); ++i) {
    const QmDrwEntity* entity = block->GetEntity(i);
    if (entity == nullptr) continue;
    if (const uint32_t status = TessellateDrawingEntity(entity, context, tessellation, own); status != 0)
      return Traced(status, __LINE__);
  }
  return 0;
}

namespace {

// Appends the points first and then one code with their number to the parent's record. The
// interval is the entity's, which may be shorter than the curve's own. Curves in space pass a
// transformation and plane curves pass null.
uint32_t WriteDrawingCurve(const QmDrwCurve& entity, const QmgTransformation* transformation,
                           QmWireTessContext& context, QmStoredW2DTessData& tessellation, int32_t parent) {
  const QmgCurve* curve = entity.GetCurve();
  if (curve == nullptr) return Traced(200, __LINE__);
  uint32_t n = 0;
  if (const uint32_t status = WriteCurvePolyline(*curve, entity.GetInterval(), transformation, context, n); status != 0)
    return Traced(status, __LINE__);
  return AppendCountCode(tessellation, parent, n, 0, __LINE__);
}

uint32_t WriteVertices(const QmDrwVertices& vertices, QmWireTessContext& context, QmStoredW2DTessData& tessellation,
                       int32_t parent) {
  const uint32_t n = vertices.GetVertexCount();
  // An empty vertex set leaves no code at all.
  if (n == 0) return 0;
  if (n > kQmWireCodeValueMask) return Traced(200, __LINE__);
  // All points are checked before the first is appended, so a set with one NaN or infinite
  // coordinate adds nothing.
  for (uint32_t k = 0; k < n; ++k) {
    const QmgVector2d& p = vertices.m_aPoints[k];
    if (!std::isfinite(p.m_dX) || !std::isfinite(p.m_dY)) return Traced(200, __LINE__);
  }
  QmTArray<float>& xyz = *context.m_pCoordinates;
  const uint64_t wanted = uint64_t{xyz.GetCount()} + 2 * uint64_t{n};
  if (wanted > 0xFFFFFFFFull) return Traced(200, __LINE__);
  if (wanted > xyz.GetCapacity()) xyz.SetCapacity(static_cast<uint32_t>(wanted));
  for (uint32_t k = 0; k < n; ++k) {
    xyz.Append(static_cast<float>(vertices.m_aPoints[k].m_dX));
    xyz.Append(static_cast<float>(vertices.m_aPoints[k].m_dY));
  }
  return AppendCountCode(tessellation, parent, n, kQmWireCodePointSet, __LINE__);
}

}  // namespace

uint32_t TessellateDrawingEntity(const QmDrwEntity* entity, QmWireTessContext& context,
                                 QmStoredW2DTessData& tessellation, int32_t parent) {
  if (entity == nullptr) return Traced(200, __LINE__);
  uint32_t status = 0;
  switch (entity->GetType()) {
    case kDrwCurve:
      status = WriteDrawingCurve(static_cast<const QmDrwCurve&>(*entity), nullptr, context, tessellation, parent);
      break;
    case kDrwCurve3D: {
      // The plane's frame maps the 3D points to the drawing's x and y.
      const auto& curve = static_cast<const QmDrwCurve3D&>(*entity);
      const QmgSurface* plane = curve.GetPlane();
      // Without its plane a space curve has no x and y in the drawing, so it is refused like one
      // without a curve.
      if (plane == nullptr || curve.GetCurve() == nullptr) {
        status = 200;
        break;
      }
      // Handing over a transformation also makes WritePointList drop the third coordinate.
      QmgTransformation frame;
      frame.m_placement = plane->GetPlacement();
      frame.m_bIdentity = false;
      status = WriteDrawingCurve(curve, &frame, context, tessellation, parent);
      break;
    }
    case kDrwVertices:
      status = WriteVertices(static_cast<const QmDrwVertices&>(*entity), context, tessellation, parent);
      break;
    case kDrwPicture: {
      uint32_t index = 0;
      // The new picture's index has to fit the value bits of a code. The test comes before the
      // picture is added, so a refusal leaves the list unchanged.
      if (tessellation.GetReferencedObjectCount() > kQmWireCodeValueMask) {
        status = 200;
        break;
      }
      tessellation.AddReferencedObject(const_cast<QmDrwEntity*>(entity), &index);
      status = AppendCountCode(tessellation, parent, index, kQmWireCodeObjectReference, __LINE__);
      break;
    }
    case kDrwFilledArea:
      status = AddDrawingFilledArea(static_cast<const QmDrwFilledArea&>(*entity), context, tessellation, parent);
      break;
    default:
      // An entity of another type adds nothing and is no failure, so the rest of its block is
      // still written.
      break;
  }
  return status != 0 ? Traced(status, __LINE__) : 0;
}

// Brings a block to the form the job wants with as little work as possible. A present tessellation
// is kept unless forced; a stored one is converted or handed to the job; only without one, or when
// forced, is the block computed or converted anew.
uint32_t TessellateDrawingBlock(QmDrawingBlock& block, uint32_t options, QmProductTessellation& job) {
  // Only the low byte of the options forces: 1 does, 0x100 does not.
  const bool force = (options & 0xFFu) != 0;
  if (block.GetTessellation() != nullptr && !force) {
    if (ReleasesGeometry(job)) block.ReleaseEntityGeometry();
    return 0;
  }
  QmTessellationRequest request;
  request.m_oParameters = RequestCopy(job);
  request.m_ucFirstFlag = 1;
  const bool prcForm = job.m_uiTessellationForm == kPRCForm;
  QmAnyTessData* stored = block.GetStoredTessellation();
  if (stored == nullptr || force) {
    // The computation gets its own copy with its own result array, since
    // ComputeDrawingBlockTessellation empties the array it is given.
    QmGraphicParameters parameters = RequestCopy(job);
    const uint32_t r = prcForm ? block.ConvertTessellation(request) : ComputeDrawingBlockTessellation(block, parameters);
    // Returning ahead of the release keeps the entities' geometry after a failure, so the block
    // can be tessellated again.
    if (r != 0) return r;
    if (ReleasesGeometry(job)) block.ReleaseEntityGeometry();
    return 0;
  }
  if (prcForm) {
    // A stored form that cannot be converted stays, and the job hears it.
    if (const uint32_t r = block.ConvertTessellation(request); r != 0) return r;
    block.ShareStoredTessellation(QmCstPtr<QmAnyTessData>());
  } else {
    // The stored form is already what this job asks for, so it is added to the job's entities and
    // nothing is computed.
    AddToCountedPtrArray(job.m_aEntities, static_cast<QmMemoryManageableObject*>(stored));
  }
  return 0;
}

// Stores the contour as one polyline in the root record. Unlike the block computation it works
// directly on the given parameters and may set their chord height and reference box, so a caller
// that needs them unchanged passes a copy.
uint32_t TessellateClipFrame(QmDrwClipFrame& frame, QmGraphicParameters& parameters) {
  const QmgCurve* curve = frame.m_pContour.Get();
  if (curve == nullptr) {
    // A frame without a contour gets an empty tessellation and the parameters are not touched.
    frame.m_pStoredTessellation = new QmStoredW2DTessData;
    return 0;
  }
  if (const uint32_t status = ResetTessOutput(parameters); status != 0) return status;
  const QmgInterval interval = curve->GetInterval();
  if (parameters.m_dChordHeight == 0.0) {
    QmgBox box;
    if (const uint32_t status = curve->ComputeBox(&interval, &box); status != 0) return Traced(status, __LINE__);
    // The divisor is used as given, without the block's refinement: a diagonal of 30 with a
    // divisor of 1000 gives 0.03.
    parameters.m_dChordHeight = Diagonal(box) / parameters.m_dDivisor;
    parameters.m_oReferenceBox = box;
  }
  SetProcessValuesFromSession();
  QmCstPtr<QmStoredW2DTessData> tessellation(new QmStoredW2DTessData);
  QmWireTessContext context(parameters, tessellation->GetCoordinatesForWrite());
  uint32_t n = 0;
  if (const uint32_t status = WriteCurvePolyline(*curve, interval, nullptr, context, n); status != 0)
    return Traced(status, __LINE__);
  if (const uint32_t status = AppendCountCode(*tessellation, -1, n, 0, __LINE__); status != 0) return status;
  if (const int32_t status = tessellation->ComputeTotals(); status != 0)
    return Traced(static_cast<uint32_t>(status), __LINE__);
  // Assigned last, so a failure on the way leaves the frame's earlier tessellation in place.
  frame.m_pStoredTessellation = tessellation.Get();
  return 0;
}

uint32_t TessellateClipFrameForRequest(QmDrwClipFrame& frame, bool force, QmProductTessellation& request) {
  if (QmStoredW2DTessData* stored = frame.m_pStoredTessellation.Get(); stored != nullptr && !force) {
    AddToCountedPtrArray(request.m_aEntities, static_cast<QmMemoryManageableObject*>(stored));
    return 0;
  }
  QmGraphicParameters parameters = RequestCopy(request);
  const uint32_t status = TessellateClipFrame(frame, parameters);
  // The contour is let go only after a success, because the tessellation is then what remains of
  // it.
  if (status == 0 && ReleasesGeometry(request)) frame.m_pContour = QmgCountedPtr<QmgCurve>();
  return status;
}

uint32_t TessellateDrawing(QmDrawing& drawing, bool force, QmProductTessellation& request) {
  uint32_t result = 0;
  for (uint32_t i = 0; i < drawing.GetSheetCount(); ++i) {
    QmDrawingSheet* sheet = drawing.GetSheet(i);
    if (sheet == nullptr) continue;
    // A failing sheet does not keep the later ones from being tessellated.
    if (const uint32_t status = TessellateDrawingSheet(*sheet, force, request); status != 0) result = status;
  }
  return result;
}

uint32_t TessellateDrawingSheet(QmDrawingSheet& sheet, bool force, QmProductTessellation& request) {
  uint32_t result = 0;
  auto keep = [&result](uint32_t status) {
    if (status != 0) result = status;
  };
  // The sheet's own block goes first, then the referenced entities and then the views, each tried
  // whatever became of the one before.
  keep(TessellateBlockOf(sheet.GetBlock(), force, request));
  for (uint32_t i = 0; i < sheet.m_apEntityReferences.GetCount(); ++i)
    keep(TessellateItem(sheet.m_apEntityReferences.GetAt(i), force, request));
  for (uint32_t i = 0; i < sheet.GetViewCount(); ++i)
    if (QmDrawingView* view = sheet.GetView(i)) keep(TessellateDrawingView(*view, force, request));
  return result;
}

uint32_t TessellateDrawingView(QmDrawingView& view, bool force, QmProductTessellation& request) {
  // Every call starts a walk with an empty path, so a view that appears on two sheets is not taken
  // for one nested in itself.
  return ViewWalk(force, request).Walk(view, 1);
}

namespace {

// A sub-block met again is collected once, as its record is written once.
uint32_t CollectPictures(const QmDrawingBlock& block, uint32_t depth, std::unordered_set<const QmDrawingBlock*>& seen,
                         std::vector<QmDrwEntity*>& pictures) {
  if (depth > kQmMaxDrawingBlockDepth) return TooDeep(__LINE__);
  for (uint32_t i = 0; i < block.GetSubBlockCount(); ++i) {
    const QmDrawingBlock* sub = block.GetSubBlock(i);
    // The set is shared by the whole recursion, so a sub-block used under several parents gives
    // its pictures once, at its first place.
    if (sub == nullptr || !seen.insert(sub).second) continue;
    if (const uint32_t status = CollectPictures(*sub, depth + 1, seen, pictures); status != 0)
      return Traced(status, __LINE__);
  }
  // The pictures of the block itself follow those of its sub-blocks, in step with the order in
  // which the records were written.
  for (uint32_t i = 0; i < block.GetEntityCount(); ++i) {
    QmDrwEntity* entity = block.GetEntity(i);
    if (entity != nullptr && entity->GetType() == kDrwPicture) pictures.push_back(entity);
  }
  return 0;
}

// The record's sub-block codes against the block's non-null sub-blocks in
// rank, its picture references against the pictures. A (record, block)
// pair is checked once, so shared records cost their codes once.
class PictureCheck {
 public:
  explicit PictureCheck(QmStoredW2DTessData& t) : m_rT(t) {}

  uint32_t Check(int32_t index, const QmDrawingBlock& block, uint32_t depth) {
    if (depth > kQmMaxDrawingBlockDepth) return TooDeep(__LINE__);
    // The pair is entered before the codes are read, so a record and block met again on the way
    // down end here with success.
    if (!m_sDone.emplace(index, &block).second) return 0;
    const QmAnyWireTessData* record = m_rT.FindWireRecord(index);
    if (record == nullptr) return Traced(200, __LINE__);
    std::vector<const QmDrawingBlock*> subs;
    for (uint32_t i = 0; i < block.GetSubBlockCount(); ++i)
      if (const QmDrawingBlock* sub = block.GetSubBlock(i)) subs.push_back(sub);
    // Child codes and sub-blocks are matched by position: the third child code belongs to the
    // third sub-block that is not null. A child code beyond the last sub-block means that the
    // record does not fit the block.
    std::size_t rank = 0;
    for (uint32_t k = 0; k < record->m_aCodes.GetCount(); ++k) {
      const uint32_t code = record->m_aCodes[k];
      const uint32_t value = code & kQmWireCodeValueMask;
      if ((code & kQmWireCodeChild) != 0) {
        if (rank >= subs.size()) return Traced(200, __LINE__);
        const QmDrawingBlock* sub = subs[rank++];
        if (const uint32_t status = Check(static_cast<int32_t>(value), *sub, depth + 1); status != 0)
          return Traced(status, __LINE__);
      } else if ((code & kQmWireCodeExtraData) != 0 && ((code & kQmWireCodeExtraTypeMask) >> 21) == 1) {
        // The value is an index into the referenced objects: with three of them 0 to 2 pass and 3
        // is refused.
        if (value >= m_rT.GetReferencedObjectCount()) return Traced(200, __LINE__);
      }
    }
    return 0;
  }

 private:
  QmStoredW2DTessData& m_rT;
  std::set<std::pair<int32_t, const QmDrawingBlock*>> m_sDone;
};

}  // namespace

// Gives a tessellation without referenced objects the pictures its codes point to, taken from the
// block. Equal counts, also none on both sides, need no work; any other count that is not 0 means
// that the two do not belong together and returns 0xFFFFFFFF.
uint32_t AttachBlockPictures(const QmDrawingBlock& block, QmStoredW2DTessData& tessellation) {
  std::vector<QmDrwEntity*> pictures;
  std::unordered_set<const QmDrawingBlock*> seen;
  if (const uint32_t status = CollectPictures(block, 1, seen, pictures); status != 0) return Traced(status, __LINE__);
  if (pictures.size() == tessellation.GetReferencedObjectCount()) return 0;
  if (tessellation.GetReferencedObjectCount() != 0) {
    Traced(200, __LINE__);
    return 0xFFFFFFFFu;
  }
  // The pictures must be in the list before the check, which compares the codes with the list's
  // length.
  for (QmDrwEntity* picture : pictures) tessellation.AddReferencedObject(picture, nullptr);
  if (const uint32_t status = PictureCheck(tessellation).Check(-1, block, 1); status != 0)
    return Traced(status, __LINE__);
  return 0;
}

namespace {
// The initialiser runs with the static initialisation and enters the two block functions in the
// service table, through which other code can call them without naming them. The variable serves
// only to make it run.
const bool g_bDrawingTessellationRegistered = [] {
  QmDrawingTessellationServices& s = DrawingTessellationServices();
  s.computeBlockTessellation = &ComputeDrawingBlockTessellation;
  s.tessellateBlock = &TessellateDrawingBlock;
  return true;
}();
}  // namespace
