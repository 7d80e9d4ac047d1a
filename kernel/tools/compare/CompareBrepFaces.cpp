/*
 * Compares two sets of B-rep faces and writes match flags for each side. CompareBrepFaces sets up
 * the shared run state and Run does the work: a record per face, a box tree per side, then one
 * sweep over all faces in which each is retessellated along the other side's boundaries and its
 * triangles compared. The helpers read the parameters, callbacks and sets from the run state, so
 * it must be filled before the sweep and is reset on the way out. A face that fails is marked not
 * comparable without stopping the others.
 */
#include "tools/compare/CompareTrace.h"
#include "tools/compare/CompareBrepFaces.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "core/QmStepOnDisk.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmSet.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tools/compare/BuildWorkingTessellation.h"
#include "tools/compare/CompareFaceGeometry.h"
#include "tools/compare/CompareFaceTriangles.h"
#include "tools/compare/MatchFaceBoundaries.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceNode.h"

namespace QmKernelTools::Compare {

namespace {

constexpr int32_t kCancelled = 300;

double Axis(const QmgVector3d& v, uint32_t axis) { return axis == 0 ? v.m_dX : axis == 1 ? v.m_dY : v.m_dZ; }

// For records that no tree has taken over yet; once BuildCompareFaceTree has succeeded they belong
// to the tree and must not be deleted here.
void DeleteRecords(QmTArray<QmCompareFaceData*>& faces) {
  for (uint32_t i = 0; i < faces.GetCount(); ++i) delete faces[i];
  faces.SetCapacity(0);
}

int32_t Run(const QmTArray<QmBrepModel*>& oldItems, const QmTArray<QmBrepModel*>& newItems, double tolerance,
            QmTArray<uint8_t>& oldFlags, QmTArray<uint8_t>& newFlags, QmCountedPtrArray<QmRepresentationItem>* inspection) {
  QmCompareRunState& run = CompareRunState();
  // The guards live until Run returns and so cover all the later work on the items. Null entries
  // get none; BuildCompareFaceData rejects them.
  std::vector<std::unique_ptr<QmStepProtectedInMemory>> guards;
  for (const QmArrayBase<QmBrepModel*>* items : {&oldItems, &newItems})
    for (uint32_t i = 0; i < items->m_uiCount; ++i)
      if (items->m_pData[i] != nullptr) guards.push_back(std::make_unique<QmStepProtectedInMemory>(items->m_pData[i]));
  if (inspection != nullptr) {
    QmSet* sets[3] = {new QmSet, new QmSet, new QmSet};
    const char* names[3] = {"Unchanged", "Old", "New"};
    for (int k = 0; k < 3; ++k) {
      sets[k]->SetName(QmString(names[k]));
      inspection->Append(sets[k]);
    }
    run.m_pUnchangedSet = sets[0];
    run.m_pOldSet = sets[1];
    run.m_pNewSet = sets[2];
  }
  QmGraphicParameters parameters(500.0, 20.0, 5);
  // The run state points at a local variable, valid only while Run is active. CompareBrepFaces
  // resets the state after a normal return and after a caught exception.
  run.m_pParameters = &parameters;

  QmTArray<QmCompareFaceData*> faces[2];
  std::unique_ptr<QmCompareFaceNode> roots[2];
  const QmTArray<QmBrepModel*>* items[2] = {&oldItems, &newItems};
  for (int k = 0; k < 2; ++k) {
    if (const int32_t status = BuildCompareFaceData(*items[k], faces[k]); status != 0) {
      if (k == 1) faces[0].SetCapacity(0);  // the old records belong to their tree
      return TraceCompareFailure(status, __LINE__);
    }
    if (const int32_t status = BuildCompareFaceTree(faces[k], roots[k]); status != 0) {
      DeleteRecords(faces[k]);
      return TraceCompareFailure(status, __LINE__);
    }
  }
  if (const int32_t status = CompareAllFaces(faces[0], faces[1], *roots[0], *roots[1], tolerance); status != 0)
    return TraceCompareFailure(status, __LINE__);
  // The flags are written only after a complete sweep; a cancelled or failed run returns before
  // this.
  FillMatchFlags(faces[0], oldFlags);
  FillMatchFlags(faces[1], newFlags);
  return 0;
}

}  // namespace

int32_t BuildCompareFaceData(const QmTArray<QmBrepModel*>& items, QmTArray<QmCompareFaceData*>& faces) {
  // faces must come in empty because each failure below deletes all it holds.
  if (items.m_uiCount == 0 || items.m_pData == nullptr || faces.GetCount() != 0) return TraceCompareMissing(__LINE__);
  for (uint32_t i = 0; i < items.m_uiCount; ++i) {
    QmBrepModel* item = items.m_pData[i];
    auto* face = new QmCompareFaceData;
    // Appended before the checks, so that DeleteRecords also frees the record being filled when
    // one of them fails.
    faces.Append(face);
    if (item == nullptr) {
      DeleteRecords(faces);
      return TraceCompareMissing(__LINE__);
    }
    face->m_pItem = item;
    // Faces that do not lie on one surface have no closure to tell.
    const QmgSurface* surface = GetCompareFaceSurface(*face);
    if (surface == nullptr) {
      DeleteRecords(faces);
      return TraceCompareMissing(__LINE__);
    }
    // JoinPolylineEndUV relies on these flags to recognise UV values that lie a period apart.
    face->m_bClosedU = surface->IsClosedInDirection(true) ? 1 : 0;
    face->m_bClosedV = surface->IsClosedInDirection(false) ? 1 : 0;
    bool placed = false;
    QmgAxis2Placement placement;
    double largestScale = 1.0;
    if (const int32_t status = GetCompareFacePlacement(*face, false, placed, placement, largestScale); status != 0) {
      DeleteRecords(faces);
      return TraceCompareFailure(status, __LINE__);
    }
    QmgBox box;
    if (const uint32_t status = item->ComputeBoundingBox(box, 0); status != 0) {
      DeleteRecords(faces);
      return TraceCompareFailure(static_cast<int32_t>(status), __LINE__);
    }
    // The placement is applied so that the boxes of differently placed items can be compared with
    // each other.
    if (placed) TransformBox(box, placement, nullptr);
    face->m_oBox = box;
  }
  return 0;
}

int32_t CompareAllFaces(QmTArray<QmCompareFaceData*>& oldFaces, QmTArray<QmCompareFaceData*>& newFaces,
                        QmCompareFaceNode& oldRoot, QmCompareFaceNode& newRoot, double tolerance) {
  QmgBox box;
  AddBoxToCompareBox(box, oldRoot.m_oBox);
  const double dx = box.m_max.m_dX - box.m_min.m_dX, dy = box.m_max.m_dY - box.m_min.m_dY,
               dz = box.m_max.m_dZ - box.m_min.m_dZ;
  // Picks the longest side of the old model's box as the sort axis. The comparisons are strict, so
  // on a tie the earlier axis wins: sides of 2, 5 and 5 give axis 1. A flat box is accepted as
  // long as one side is longer than zero.
  uint32_t axis = 0;
  if (dx > 0.0) axis = 0;
  if (dy > dx && dy > 0.0) axis = 1;
  if (dz > dx && dz > dy && dz > 0.0) axis = 2;
  if (!(dx > 0.0 || dy > 0.0 || dz > 0.0) || !box.IsValid()) return TraceCompareMissing(__LINE__);
  QmCompareRunState& run = CompareRunState();
  run.m_uiSortAxis = axis;
  std::vector<QmCompareFaceData*> sweep;
  for (QmTArray<QmCompareFaceData*>* side : {&oldFaces, &newFaces})
    for (uint32_t i = 0; i < side->GetCount(); ++i) sweep.push_back((*side)[i]);
  // Faces of both models are mixed in one list, ordered by the upper end of their boxes on the
  // axis. The order of faces with equal upper ends is not fixed, as std::sort is not stable.
  std::sort(sweep.begin(), sweep.end(), [axis](const QmCompareFaceData* a, const QmCompareFaceData* b) {
    return Axis(a->m_oBox.m_max, axis) < Axis(b->m_oBox.m_max, axis);
  });
  run.m_uiProgressCounter = 0;
  run.m_uiProgressTotal = static_cast<uint32_t>(sweep.size());
  for (uint32_t i = 0; i < sweep.size(); ++i) {
    QmCompareFaceData& face = *sweep[i];
    if (face.m_eMatchingType == kMatchingNotComparable) continue;
    run.m_uiCurrentPosition = i;
    // Asked before each comparable face, so a cancel takes effect between faces, never inside one,
    // and returns 300.
    if (run.m_pCancel()) return TraceCompareFailure(kCancelled, __LINE__);
    if (CompareOneFace(face, oldRoot, newRoot, tolerance) != 0) face.m_eMatchingType = kMatchingNotComparable;
    run.m_uiProgressCounter = i;
    ReportCompareProgress(0);
  }
  return 0;
}

int32_t CompareOneFace(QmCompareFaceData& face, QmCompareFaceNode& oldRoot, QmCompareFaceNode& newRoot,
                       double tolerance) {
  if (face.m_pLeaf == nullptr || face.m_pItem == nullptr || face.m_pItem->GetBrepData() == nullptr)
    return TraceCompareMissing(__LINE__);
  QmCompareFaceNode* own = face.m_pLeaf->GetRoot();
  // The side a face belongs to is not stored in its record; it follows from which root its leaf
  // hangs under.
  QmCompareFaceNode& other = own == &oldRoot ? newRoot : oldRoot;
  bool placed = false;
  QmgAxis2Placement placement;
  double largestScale = 1.0;
  if (const int32_t status = GetCompareFacePlacement(face, false, placed, placement, largestScale); status != 0)
    return TraceCompareFailure(status, __LINE__);
  // The model's tolerance already carries its unit scale.
  const double t = tolerance + face.m_pItem->GetTolerance() * largestScale;
  const QmgBox box = face.m_oBox;
  if (const int32_t status = MatchFaceBoundaries(*face.m_pLeaf, other, box, t); status != 0)
    return TraceCompareFailure(status, __LINE__);
  if (const int32_t status = MatchFaceBoundaries(other, *face.m_pLeaf, box, t); status != 0)
    return TraceCompareFailure(status, __LINE__);
  // Has to follow both matching passes and precede the retessellation, where a duplicate edge
  // would be projected as a second polyline on top of the first.
  RemoveDuplicateForeignEdges(face);

  QmCstPtr<QmArrayOfTessData> working;
  QmTArray<QmgVector2d> work;
  const QmTArray<QmgVector2d>* uvs = nullptr;
  QmTArray<uint64_t> regions;
  bool regionsValid = true;
  // Up to three attempts, each asking less of the triangulation: first with loose ends attached to
  // the boundary, then without attaching, last with points closer than t merged, which yields no
  // region numbers. From the second attempt on the regions are passed along as not valid. A failed
  // attempt leaves working null, as it is assigned only on success.
  if (BuildWorkingTessellation(face, working, work, uvs, regions, t, true, false) != 0) {
    regionsValid = false;
    work.SetCapacity(0);
    regions.SetCapacity(0);
    if (BuildWorkingTessellation(face, working, work, uvs, regions, t, false, false) != 0) {
      work.SetCapacity(0);
      regions.SetCapacity(0);
      if (const int32_t status = BuildWorkingTessellation(face, working, work, uvs, regions, t, false, true);
          status != 0)
        return TraceCompareFailure(status, __LINE__);
    }
  }
  // Reached when the build returned 0 without a tessellation; the face then counts as failed.
  if (!working) return TraceCompareMissing(__LINE__);
  // uvs may point at the local work array, which therefore has to live until this call is done.
  if (const int32_t status = CompareFaceTriangles(face, other, t, *working, uvs, &oldRoot, &newRoot, regions,
                                                  regionsValid);
      status != 0)
    return TraceCompareFailure(status, __LINE__);
  return 0;
}

int32_t CompareBrepFaces(const QmTArray<QmBrepModel*>& oldItems, const QmTArray<QmBrepModel*>& newItems,
                         double tolerance, QmTArray<uint8_t>& oldFlags, QmTArray<uint8_t>& newFlags,
                         QmCountedPtrArray<QmRepresentationItem>* inspection, QmCompareCancelCallback cancel,
                         QmCompareProgressCallback progress, QmSet* targetSet) {
  QmCompareRunState& run = CompareRunState();
  // Starts from a fresh state so that nothing from an earlier run remains. A null callback leaves
  // the state's default in place, which is why the sweep can call m_pCancel without a test.
  run = QmCompareRunState();
  if (cancel != nullptr) run.m_pCancel = cancel;
  if (progress != nullptr) run.m_pProgress = progress;
  run.m_pTargetSet = targetSet;
  int32_t status = -1;
  try {
    status = Run(oldItems, newItems, tolerance, oldFlags, newFlags, inspection);
  } catch (const std::exception&) {
    // A broken invariant in the data (QmStrongAssertFailed) or no memory.
    status = TraceCompareMissing(__LINE__);
  }
  // Drops the pointers to the caller's sets and to Run's local parameters, on success and failure
  // alike.
  run = QmCompareRunState();
  return status;
}

}  // namespace QmKernelTools::Compare
