// The regrouping of a cut polygon face's loops into one face per region.
#include <cmath>
#include <set>
#include <utility>

#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// Splits a cut face by its classified loops: each outer loop becomes the outline of a new face,
// and each inner loop is attached as a hole to the smallest outline that contains it.
// TakeSplitFaces is the entry point; it cleans and orients the loops before SplitIntoFaces reads
// their inner or outer status. With a single outer loop no face is made, and this face takes its
// own state from its loops. A failure leaves the caller's list untouched.
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_face_polygon";

// Whether the hole runs through the outline's points the other way round
// (from any start): the hole is then that outline itself.
bool IsReversedOutline(const PolygonLoop& outline, const PolygonLoop& hole) {
  const uint64_t m = outline.GetSegmentCount();
  if (m == 0 || hole.GetSegmentCount() != m) return false;
  for (uint64_t k = 0; k < m; ++k) {
    if (outline.m_aVertices[k].uiPool != hole.m_aVertices[0].uiPool) continue;
    bool same = true;
    // Adding m before subtracting i keeps the unsigned index from wrapping. With outline 5 6 7 8
    // and hole 7 6 5 8, k is 2 and the indices read are 2, 1, 0, 3, which match.
    for (uint64_t i = 0; same && i < m; ++i) same = outline.m_aVertices[(k + m - i) % m].uiPool == hole.m_aVertices[i].uiPool;
    if (same) return true;
  }
  return false;
}

void DeleteFaces(std::vector<FacePolygon*>& faces) {
  for (FacePolygon* f : faces) delete f;
  faces.clear();
}
}  // namespace

int32_t FacePolygon::TakeSplitFaces(std::vector<Face*>& faces) {
  if (m_aCuttingLines.empty()) return 0;
  m_sLoops.RemoveDegenerateLoops();
  if (const int32_t status = ComputeLoopOrientations(); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  std::vector<FacePolygon*> made;
  if (const int32_t status = SplitIntoFaces(made); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  // From here the caller's list holds the raw pointers; no copy of them is deleted here.
  faces.insert(faces.end(), made.begin(), made.end());
  return 0;
}

// Whatever out holds on entry is deleted, so it must not contain faces someone else still uses.
// Failures after faces are made empty it again.
int32_t FacePolygon::SplitIntoFaces(std::vector<FacePolygon*>& out) {
  DeleteFaces(out);
  std::vector<uint64_t> holes;
  // The index keeps two outlines of equal area as separate entries, and the ascending order
  // carries over to out.
  std::set<std::pair<double, uint64_t>> outers;  // by area, then loop index
  for (uint64_t i = 0; i < m_sLoops.Size(); ++i) {
    const PolygonLoop& loop = m_sLoops.At(i);
    if (loop.m_eInnerStatus == eLoopInner)
      holes.push_back(i);
    else if (loop.m_eInnerStatus == eLoopOuter)
      outers.emplace(std::fabs(GetLoopArea(loop)), i);
    else
      return TraceBoolean(-1, kUnit, __LINE__);
  }
  if (outers.size() == 1) {
    ClassifyFromLoops();
    return 0;
  }
  for (const auto& [area, i] : outers) {
    LoopPolygonContainer loops;
    loops.m_aLoops.push_back(m_sLoops.At(i));
    auto* face = new FacePolygon(m_pOwner, kFaceNotClassified, m_sPlaneOrigin, m_sPlaneNormal, loops);
    face->m_dTolerance = m_dTolerance;
    out.push_back(face);
  }
  // Each hole goes to the first (smallest) region that contains it.
  std::vector<std::pair<FacePolygon*, uint64_t>> placed;
  for (const uint64_t h : holes) {
    const PolygonLoop& hole = m_sLoops.At(h);
    FacePolygon* owner = nullptr;
    for (FacePolygon* face : out) {
      // A hole that retraces this outline belongs to an enclosing region, so the search moves on
      // to larger ones.
      if (IsReversedOutline(face->m_sLoops.At(0), hole)) continue;
      bool inside = false;
      if (const int32_t status = face->ClassifyLoop(hole, inside); status != 0) {
        DeleteFaces(out);
        return TraceBoolean(status, kUnit, __LINE__);
      }
      if (inside) {
        // With nested outlines of area 4 and 100, a hole inside both stops at the 4.
        owner = face;
        break;
      }
    }
    if (owner == nullptr) {
      DeleteFaces(out);
      return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
    }
    // Attaching waits until every hole has an owner, so each containment test sees a region with
    // its outline alone.
    placed.emplace_back(owner, h);
  }
  for (const auto& [face, h] : placed) face->m_sLoops.m_aLoops.push_back(m_sLoops.At(h));
  // Each region's box, for the ray tests against it.
  if (QmPoolOfPointsFastFind* pool = GetOwnerPool())
    for (FacePolygon* face : out)
      for (const LoopVertex& v : face->m_sLoops.At(0).m_aVertices) {
        QmgVector3d p;
        if (ReadPoolPoint(*pool, v.uiPool, p)) face->m_sBox.Extend(p);
      }

  for (FacePolygon* face : out) {
    for (const PolygonLoop& loop : face->m_sLoops.m_aLoops) {
      VertexStatus status = eVertexUnknown;
      // Loops without a definite status are passed over; the first that has one settles the whole
      // face.
      if (loop.GetIntersectionStatus(status) != 0 || status == eVertexUnknown) continue;
      face->m_eState = status == eVertexIn ? kFaceInside : kFaceOutside;
      break;
    }
    if (face->m_eState == kFaceNotClassified) {
      // Every loop along one face of the other solid: the coplanar class
      // decides later.
      if (face->GetCommonContactFace() == -1) {
        DeleteFaces(out);
        return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
      }
      face->m_eState = kFaceContact;
      for (PolygonLoop& loop : face->m_sLoops.m_aLoops)
        for (LoopVertex& v : loop.m_aVertices) v.m_eStatus = eVertexUnknown;
    }
  }
  return 0;
}

// The state stays as it was when no loop has a definite status.
void FacePolygon::ClassifyFromLoops() {
  for (const PolygonLoop& loop : m_sLoops.m_aLoops) {
    VertexStatus status = eVertexUnknown;
    if (loop.GetIntersectionStatus(status) != 0 || status == eVertexUnknown) continue;
    m_eState = status == eVertexIn ? kFaceInside : kFaceOutside;
    return;
  }
}

// The first point that decides answers for the entire loop, vertices before midpoints. A nonzero
// return means undecided or unreadable, and inside is then no answer.
int32_t FacePolygon::ClassifyLoop(const PolygonLoop& loop, bool& inside) {
  inside = false;
  if (m_pOwner == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  QmPoolOfPointsFastFind* pool = GetOwnerPool();
  if (pool == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  const double tolerance = m_pOwner->m_dTolerance;
  // Points on the boundary or off the plane do not decide.
  auto decides = [&](const QmgVector3d& p) { return ClassifyPoint(p, tolerance, true, inside) == 0; };
  std::vector<QmgVector3d> points;
  for (const LoopVertex& v : loop.m_aVertices) {
    QmgVector3d p;
    if (!ReadPoolPoint(*pool, v.uiPool, p)) return TraceBoolean(200, kUnit, __LINE__);
    if (decides(p)) return 0;
    points.push_back(p);
  }
  // A midpoint needs two vertices.
  if (points.size() < 2) return -1;
  for (size_t k = 0; k + 1 < points.size(); ++k)
    if (decides((points[k] + points[k + 1]) * 0.5)) return 0;
  // Undecided tests were handed inside by reference, so it is cleared again.
  inside = false;
  return -1;
}

}  // namespace QmKernelTools::Boolean::Tessellated
