/*
 * Retessellates one compared face so that its triangles follow the boundaries of the other model
 * that cross it. The foreign edges become polylines of pool indexes with one UV pair per point,
 * and the steps then edit these polylines and the face's boundary loops in place, so that both
 * carry the same points where they touch. New points pass through one hasher over the
 * tessellation's own pool, which makes index equality the test for "same point" in all the steps.
 * The order matters: ends that an earlier step has joined are no longer free for the later ones.
 */
#include "tools/compare/CompareTrace.h"
#include "tools/compare/BuildWorkingTessellation.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolHasher.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/delaunay2/DelaunayTriangulateWithCrossingFix.h"
#include "tools/compare/CompareFaceGeometry.h"
#include "tools/compare/CompareStripeSeams.h"
#include "tools/compare/PrepareCompareFace.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/compare/QmCompareRunState.h"

namespace QmKernelTools::Compare {

namespace {

// Upper limit for the segment index in the crossing loops. Insertions lengthen the polylines while
// they are being walked, so the limit also bounds that walk; segments starting after point 5000
// are not tested.
constexpr uint32_t kLastSegmentStart = 5000;

// The parameters are interleaved: point k has its U at 2k and its V at 2k + 1, so point 3 is read
// from entries 6 and 7.
QmgVector2d UVAt(const QmStripe& s, uint32_t k) { return QmgVector2d(s.m_aParameters[2 * k], s.m_aParameters[2 * k + 1]); }
void SetUV(QmStripe& s, uint32_t k, const QmgVector2d& uv) {
  s.m_aParameters[2 * k] = uv.m_dX;
  s.m_aParameters[2 * k + 1] = uv.m_dY;
}
// The value is an offset into the flat coordinate array, not a point number: Work::Point reads x,
// y and z at index, index + 1 and index + 2.
uint32_t IndexAt(const QmStripe& s, uint32_t k) { return static_cast<uint32_t>(s.m_aIndexes[k]); }
uint32_t Count(const QmStripe& s) { return s.m_aIndexes.GetCount(); }

// What the steps share: the face, its surface, the pool and its hasher.
struct Work {
  // Holds references, so the face, surface, pool and hasher must outlive it. The pool and
  // hashTolerance are in scaled model units, while the surface works unscaled.
  QmCompareFaceData& face;
  const QmgSurface& surface;
  QmPoolOfPoints& pool;
  QmPoolHasherPoolofPoint& hasher;
  double hashTolerance;
  double scale;

  QmgVector3d Point(uint32_t index) const {
    const QmTArray<float>& xyz = *pool.GetCoordinates();
    return QmgVector3d(xyz[index], xyz[index + 1], xyz[index + 2]);
  }
  uint32_t Hash(const QmgVector3d& p, bool& added) {
    // The pool stores floats, so a point is narrowed before it is looked up. added comes back
    // false when the pool already had a point for it, and the returned index is then the existing
    // one.
    const float f[3] = {static_cast<float>(p.m_dX), static_cast<float>(p.m_dY), static_cast<float>(p.m_dZ)};
    return hasher.AddPoint(f, added);
  }
  int32_t Evaluate(const QmgVector2d& uv, QmgVector3d& out) const {
    // The tolerance is divided by the scale on the way in and the point multiplied on the way out.
    // With scale 10 and a hash tolerance of 0.01 the surface is asked for 0.001, and a result of
    // (1, 2, 3) becomes (10, 20, 30).
    const double tolerance = hashTolerance / scale;
    QmgVector3d p;
    if (const uint32_t status = surface.Evaluate(uv, &tolerance, &p); status != 0) return static_cast<int32_t>(status);
    out = QmgVector3d(p.m_dX * scale, p.m_dY * scale, p.m_dZ * scale);
    return 0;
  }
};

// One end of a constraint polyline: polyline, whether its end (not its
// start), and whether it is still free.
struct End {
  // The position is worked out from the current point count at each call, so an End stays right
  // after points have been inserted into its polyline. It does not keep the stripe alive; the
  // polyline array does.
  QmStripe* stripe;
  bool last;
  uint32_t Position() const { return last ? Count(*stripe) - 1 : 0; }
  uint32_t Index() const { return IndexAt(*stripe, Position()); }
};

// The points of each foreign edge projected onto the face, merged by the
// hasher.
int32_t ProjectForeignEdges(Work& w, QmArrayOfStripes& polylines) {
  // Each point travels from the owner face's local space to world space, from there to this face's
  // local space, and is then projected onto this face. Edges without a polyline or an owner, or
  // whose owner has no usable tessellation, are skipped, while a failing conversion or projection
  // ends the whole build.
  for (uint32_t e = 0; e < w.face.m_aForeignEdges.GetCount(); ++e) {
    const QmCompareEdgeData* edge = w.face.m_aForeignEdges[e];
    if (edge == nullptr || edge->m_pPolyline == nullptr || edge->m_pFace == nullptr) continue;
    const QmCompareFaceData& owner = *edge->m_pFace;
    const QmCompareFaceTessellation ownerTessellation(owner);
    if (!ownerTessellation.IsUsable()) continue;
    QmCstPtr<QmStripe> stripe(new QmStripe);
    const QmTArray<int>& indexes = edge->m_pPolyline->m_aIndexes;
    for (uint32_t k = 0; k < indexes.GetCount(); ++k) {
      QmgVector3d world, local, projected;
      if (const int32_t status =
              CompareFaceLocalToWorld(owner, ownerTessellation.GetPoint(static_cast<uint32_t>(indexes[k])), world,
                                      false, true);
          status != 0)
        return TraceCompareFailure(status, __LINE__);
      if (const int32_t status = CompareFaceWorldToLocal(w.face, world, local, false, true); status != 0)
        return TraceCompareFailure(status, __LINE__);
      bool found = false;
      QmgVector2d uv;
      double distance = 0.0;
      if (const int32_t status =
              ProjectPointOnCompareFace(w.face, local, w.hashTolerance, found, uv, projected, distance);
          status != 0)
        return TraceCompareFailure(status, __LINE__);
      // A point with no projection is left out, and the points before and after it become
      // neighbours in the polyline.
      if (!found) continue;
      bool added = false;
      const uint32_t index = w.Hash(projected, added);
      // Consecutive points merged by the hasher would make a segment of no length, so the second
      // is dropped: indexes 30, 30, 33 become 30, 33, with the UV of the first 30 kept.
      if (Count(*stripe) != 0 && IndexAt(*stripe, Count(*stripe) - 1) == index) continue;
      stripe->m_aIndexes.Append(static_cast<int>(index));
      stripe->m_aParameters.Append(uv.m_dX);
      stripe->m_aParameters.Append(uv.m_dY);
    }
    // A polyline reduced to a point constrains nothing.
    if (Count(*stripe) >= 2) polylines.Add(stripe.Get());
  }
  return 0;
}

// Ends of different polylines on one point are joined, the first one's UV
// made the second's.
void JoinSharedEnds(Work& w, std::vector<End>& ends, std::vector<uint8_t>& free) {
  for (std::size_t i = 0; i < ends.size(); ++i)
    for (std::size_t j = i + 1; j < ends.size(); ++j) {
      // The two ends of one closed polyline also share an index but are not joined to each other.
      // Where three polylines meet, the earlier ends take the UV of the last one in turn, except
      // for a coordinate kept across a closed direction.
      if (ends[i].stripe == ends[j].stripe || ends[i].Index() != ends[j].Index()) continue;
      free[i] = free[j] = 0;
      QmgVector2d uv = UVAt(*ends[i].stripe, ends[i].Position());
      JoinPolylineEndUV(uv, UVAt(*ends[j].stripe, ends[j].Position()), w.face, w.surface);
      SetUV(*ends[i].stripe, ends[i].Position(), uv);
    }
}

// The crossings of each constraint segment with the segments of every
// other polyline of the groups, inserted into both.
int32_t InsertCrossings(Work& w, QmArrayOfStripes& polylines, const std::vector<QmArrayOfStripes*>& groups) {
  // The point counts are read again on each pass because insertions lengthen both polylines. A
  // split constraint segment leaves its second half as segment s + 1, which the loop over s
  // reaches later, so a segment crossed several times gets all its points one after another.
  for (uint32_t c = 0; c < polylines.GetCount(); ++c) {
    QmStripe& constraint = polylines.GetStripe(c);
    for (uint32_t s = 0; s + 1 < Count(constraint) && s <= kLastSegmentStart; ++s) {
      for (QmArrayOfStripes* group : groups) {
        for (uint32_t o = 0; o < group->GetCount(); ++o) {
          QmStripe& other = group->GetStripe(o);
          if (&other == &constraint) continue;
          for (uint32_t r = 0; r + 1 < Count(other) && r <= kLastSegmentStart; ++r) {
            // The end points are fetched anew for each pair, since the previous pair may have
            // shortened segment s.
            const QmgVector2d p = UVAt(constraint, s), q = UVAt(constraint, s + 1);
            const QmgVector2d a = UVAt(other, r), b = UVAt(other, r + 1);
            double t1 = 0.0, t2 = 0.0;
            // The segments are met as lines in the UV plane, with t 0 at the start and 1 at the
            // end of each. The window reaches well past the ends because a near miss can still be
            // moved onto an end below. The negated test also drops a parameter that is not a
            // number, and a nonzero status skips the pair.
            if (QmKGeomClosestPointsOfLines(QmgVector3d(p.m_dX, p.m_dY, 0), QmgVector3d(q.m_dX - p.m_dX, q.m_dY - p.m_dY, 0),
                                            QmgVector3d(a.m_dX, a.m_dY, 0), QmgVector3d(b.m_dX - a.m_dX, b.m_dY - a.m_dY, 0),
                                            &t1, &t2) != 0 ||
                !(t1 > -2.0 && t1 < 3.0 && t2 > -2.0 && t2 < 3.0))
              continue;
            // Both are the same crossing, computed once along each segment, and each is taken to a
            // surface point so that closeness can be judged in space and not in UV.
            const QmgVector2d uv1(p.m_dX + t1 * (q.m_dX - p.m_dX), p.m_dY + t1 * (q.m_dY - p.m_dY));
            const QmgVector2d uv2(a.m_dX + t2 * (b.m_dX - a.m_dX), a.m_dY + t2 * (b.m_dY - a.m_dY));
            QmgVector3d s1, s2;
            if (const int32_t status = w.Evaluate(uv1, s1); status != 0) return TraceCompareFailure(status, __LINE__);
            if (const int32_t status = w.Evaluate(uv2, s2); status != 0) return TraceCompareFailure(status, __LINE__);
            const uint32_t ip = IndexAt(constraint, s), iq = IndexAt(constraint, s + 1);
            const uint32_t ia = IndexAt(other, r), ib = IndexAt(other, r + 1);
            // A crossing within the hash tolerance of an end point is made to sit exactly on that
            // end. For t1 = 0.4 and t2 = 1.0003 with s1 close to the other's end point, t2 becomes
            // 1: the crossing now passes the range test, and just the constraint needs a new
            // point.
            if (t1 >= 0.0 && t1 <= 1.0) {
              if (CompareDistance(s1, w.Point(ia)) < w.hashTolerance)
                t2 = 0.0;
              else if (CompareDistance(s1, w.Point(ib)) < w.hashTolerance)
                t2 = 1.0;
            }
            if (t2 >= 0.0 && t2 <= 1.0) {
              if (CompareDistance(s2, w.Point(ip)) < w.hashTolerance)
                t1 = 0.0;
              else if (CompareDistance(s2, w.Point(iq)) < w.hashTolerance)
                t1 = 1.0;
            }
            const bool inside1 = t1 > 0.0 && t1 < 1.0, inside2 = t2 > 0.0 && t2 < 1.0;
            // Two segments that meet end to end need no new point, so at least one parameter has
            // to lie strictly inside. This also stops a fresh crossing from being found again: the
            // halves touch there with parameters 0 or 1.
            if (!(t1 >= 0.0 && t1 <= 1.0 && t2 >= 0.0 && t2 <= 1.0) || !(inside1 || inside2)) continue;
            bool added = false;
            const uint32_t index = w.Hash(s1, added);
            QmgVector2d crossing = uv1;
            bool otherHasIt = false, constraintHasIt = false;
            // A known point may already be an end of one of the segments. Its stored UV then wins
            // over the computed one, and if both have it, the constraint's end takes the other's
            // UV, so the two polylines agree in UV as well as in index.
            if (!added) {
              bool met = false;
              for (uint32_t k : {r, r + 1})
                if (IndexAt(other, k) == index) {
                  JoinPolylineEndUV(crossing, UVAt(other, k), w.face, w.surface);
                  met = otherHasIt = true;
                }
              for (uint32_t k : {s, s + 1})
                if (IndexAt(constraint, k) == index) {
                  constraintHasIt = true;
                  if (!met) {
                    JoinPolylineEndUV(crossing, UVAt(constraint, k), w.face, w.surface);
                    met = true;
                  } else {
                    QmgVector2d end = UVAt(constraint, k);
                    JoinPolylineEndUV(end, crossing, w.face, w.surface);
                    SetUV(constraint, k, end);
                  }
                }
            }
            // Inserting at r + 1 puts the point between the two ends of the segment. A polyline
            // that already has the point, or is met at an end, is left as it is.
            if (!otherHasIt && inside2) InsertPolylinePoint(other, r + 1, index, crossing);
            if (!constraintHasIt && inside1) InsertPolylinePoint(constraint, s + 1, index, crossing);
          }
        }
      }
    }
  }
  return 0;
}

// Free ends closer than the chord height to a segment of the face's
// boundary are put on it.
void AttachEnds(Work& w, const std::vector<QmArrayOfStripes*>& boundary, std::vector<End>& ends,
                std::vector<uint8_t>& free, double chord) {
  // Works on the ends that JoinSharedEnds left free and searches all boundary segments for the
  // nearest one; on equal distances the first found stays.
  for (std::size_t e = 0; e < ends.size(); ++e) {
    if (!free[e]) continue;
    const uint32_t index = ends[e].Index();
    const QmgVector3d point = w.Point(index);
    double best = std::numeric_limits<double>::max();
    QmStripe* at = nullptr;
    uint32_t segment = 0;
    for (QmArrayOfStripes* group : boundary)
      for (uint32_t o = 0; o < group->GetCount(); ++o) {
        QmStripe& stripe = group->GetStripe(o);
        for (uint32_t r = 0; r + 1 < Count(stripe); ++r) {
          double d = 0.0;
          // A segment without a line (its ends one point) is not a candidate.
          if (QmKGeomDistancePointToLine(w.Point(IndexAt(stripe, r)), w.Point(IndexAt(stripe, r + 1)), point, &d,
                                         nullptr, nullptr) != 0)
            continue;
          if (d < best) {
            best = d;
            at = &stripe;
            segment = r;
          }
        }
      }
    // Nothing is attached when no segment gave a distance or the nearest is a chord height or more
    // away; the end then stays free for JoinNearEnds.
    if (at == nullptr || !(best < chord)) continue;
    const QmgVector2d uv = UVAt(*ends[e].stripe, ends[e].Position());
    // If the boundary already has the point, just its UV is replaced by the polyline's. Otherwise
    // the point goes inside the segment: an end with index 90 near the segment 30, 60 makes the
    // boundary 30, 90, 60.
    if (IndexAt(*at, segment) == index)
      SetUV(*at, segment, uv);
    else if (IndexAt(*at, segment + 1) == index)
      SetUV(*at, segment + 1, uv);
    else
      InsertPolylinePoint(*at, segment + 1, index, uv);
    free[e] = 0;
  }
}

// Free ends of two polylines closer than the chord height: the second's
// point is added to the first.
void JoinNearEnds(Work& w, std::vector<End>& ends, std::vector<uint8_t>& free, double chord) {
  // The ends lie in pairs, the start of polyline n at 2n and its end at 2n + 1. Stepping by two
  // and starting j at i + 2 compares ends of different polylines only.
  for (std::size_t i = 0; i < ends.size(); i += 2)
    for (std::size_t j = i + 2; j < ends.size(); j += 2)
      for (std::size_t a = i; a < i + 2; ++a)
        for (std::size_t b = j; b < j + 2; ++b) {
          if (!free[a] || !free[b]) continue;
          if (!(CompareDistance(w.Point(ends[a].Index()), w.Point(ends[b].Index())) < chord)) continue;
          const uint32_t index = ends[b].Index();
          const QmgVector2d uv = UVAt(*ends[b].stripe, ends[b].Position());
          QmStripe& stripe = *ends[a].stripe;
          // The first polyline is extended by one point, at the back for its last end and at the
          // front for its start. The second keeps its points, and the two now share an index.
          InsertPolylinePoint(stripe, ends[a].last ? Count(stripe) : 0, index, uv);
          // Clearing both flags lets an end take part in one such join at most.
          free[a] = free[b] = 0;
        }
}

}  // namespace

void JoinPolylineEndUV(QmgVector2d& a, const QmgVector2d& b, const QmCompareFaceData& face, const QmgSurface& surface) {
  const QmgDomain domain = surface.GetDomain();
  const double du = domain.m_max.m_dX - domain.m_min.m_dX, dv = domain.m_max.m_dY - domain.m_min.m_dY;
  // On a closed direction, values a period apart mean the same place, and copying one over would
  // pull the polyline across the whole domain. With a closed U domain from 0 to 4, an a of 0 stays
  // 0 against a b of 4, but becomes 3.5 against a b of 3.5. The two directions are decided
  // separately.
  if (!(face.m_bClosedU && std::fabs(a.m_dX - b.m_dX) >= du)) a.m_dX = b.m_dX;
  if (!(face.m_bClosedV && std::fabs(a.m_dY - b.m_dY) >= dv)) a.m_dY = b.m_dY;
}

int32_t BuildWorkingTessellation(QmCompareFaceData& face, QmCstPtr<QmArrayOfTessData>& out,
                                 QmTArray<QmgVector2d>& work, const QmTArray<QmgVector2d>*& uvs,
                                 QmTArray<uint64_t>& regions, double tolerance, bool attachEnds,
                                 bool mergeWithinTolerance) {
  // With nothing to constrain, the face's own tessellation is shared instead of copied, and it is
  // prepared here unless that was done before. uvs then points into the face, so it is valid no
  // longer than the face's UV array.
  if (face.m_aConstraintUV.GetCount() == 0 && face.m_aForeignEdges.GetCount() == 0) {
    if (face.m_uiPreparationLevel == 0) {
      if (const int32_t status = PrepareCompareFace(face); status != 0) return TraceCompareFailure(status, __LINE__);
      if (face.m_eMatchingType == kMatchingNotComparable) return -1;
    }
    out = face.m_pTessellation;
    uvs = &face.m_aUV;
    return 0;
  }
  QmGraphicParameters* parameters = CompareRunState().m_pParameters;
  QmBrepModel* model = face.m_pItem;
  const QmgSurface* surface = GetCompareFaceSurface(face);
  if (parameters == nullptr || model == nullptr || surface == nullptr) return TraceCompareFailure(-1, __LINE__);
  QmCstPtr<QmArrayOfTessData> set;
  double used = 0.0;
  QmSolidFaceTessData* tessellation = RetessellateCompareFace(face, *parameters, set, used);
  // Returns 0 with out untouched, so a caller has to test out as well as the status.
  if (tessellation == nullptr) {
    face.m_eMatchingType = kMatchingNotComparable;
    return 0;
  }
  QmCstPtr<QmArrayOfStripes> polylines(new QmArrayOfStripes);
  // The tolerance is rounded to float and back so that the distance tests in InsertCrossings use
  // the very value the hasher gets. Without merging, 1e-8 lets practically coincident points alone
  // become one.
  const double hashTolerance = mergeWithinTolerance ? static_cast<double>(static_cast<float>(tolerance)) : 1e-8;
  QmPoolHasherPoolofPoint hasher(QmCstPtr<QmPoolOfPoints>(set->GetPoolOfPoints()), static_cast<float>(hashTolerance),
                                 nullptr);
  Work w{face, *surface, *set->GetPoolOfPoints(), hasher, hashTolerance, model->GetScale()};
  // The distance within which loose ends are joined, also handed to the triangulation: an
  // allowance of 0.5 gives 0.1.
  const double chord = face.m_dDistanceAllowance / 5.0;

  if (const int32_t status = ProjectForeignEdges(w, *polylines); status != 0) return TraceCompareFailure(status, __LINE__);
  // Cutting has to come before the ends are collected, since it changes which polylines there are
  // and where they stop.
  if (const int32_t status = SplitStripesAtSeams(face, *polylines); status != 0) return TraceCompareFailure(status, __LINE__);
  std::vector<QmArrayOfStripes*> boundary;
  for (uint32_t i = 0; i < tessellation->m_aLoops.m_uiCount; ++i)
    if (QmArrayOfStripes* group = tessellation->m_aLoops.m_pData[i].Get(); group != nullptr) boundary.push_back(group);
  // The crossings are sought against the boundary and the constraints themselves, while AttachEnds
  // gets the boundary alone.
  std::vector<QmArrayOfStripes*> groups = boundary;
  groups.push_back(polylines.Get());

  std::vector<End> ends;
  for (uint32_t i = 0; i < polylines->GetCount(); ++i) {
    ends.push_back({&polylines->GetStripe(i), false});
    ends.push_back({&polylines->GetStripe(i), true});
  }
  // Runs parallel to ends: entry i tells whether ends[i] is still unattached.
  std::vector<uint8_t> free(ends.size(), 1);
  JoinSharedEnds(w, ends, free);
  if (const int32_t status = InsertCrossings(w, *polylines, groups); status != 0) return TraceCompareFailure(status, __LINE__);
  if (attachEnds) AttachEnds(w, boundary, ends, free, chord);
  JoinNearEnds(w, ends, free, chord);

  // The constraints are the face's last interior polylines: the regions
  // they cut are numbered.
  AddToCountedPtrArray(tessellation->m_aInnerWires, polylines.Get());
  // The caller may pass arrays used in an earlier attempt, so both are emptied before they are
  // filled.
  work.SetCapacity(0);
  regions.SetCapacity(0);
  QmTArray<uint32_t> numbers;
  const uint8_t record = 1;
  if (DelaunayTriangulateWithCrossingFix(tessellation, surface, 0, model->GetScale(), chord, false, &work, nullptr,
                                         nullptr, mergeWithinTolerance ? nullptr : &record,
                                         mergeWithinTolerance ? nullptr : &numbers, false) != 0)
    return TraceCompareFailure(-1, __LINE__);
  // numbers stays empty when merging, as the triangulation is then given no array for it, and
  // regions is left empty too.
  for (uint32_t i = 0; i < numbers.GetCount(); ++i) regions.Append(numbers[i]);
  out = set;
  uvs = &work;
  return 0;
}

}  // namespace QmKernelTools::Compare
