// The cutting and classification of two boolean solids of polygon faces.
#include <vector>

#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/FacePolygon.h"
#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
// Cuts two solids of polygon faces against each other, then settles whether a face of one lies
// inside, outside or on the other. Both solids are split before either is classified. The point
// classes in m_aPointClasses are the shared state: faces already settled mark their points, and
// undecided neighbours read a class back from the points they share. Where no shared point helps,
// a ray cast through the other solid's faces decides one face, and its marks spread the same way.
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_solid";

// The class of the face's first point that is inside or outside: 2, 4, or
// 0 when none is.
uint8_t FirstDecidedClass(const Solid& s, const FacePolygon& face) {
  for (const PolygonLoop& loop : face.m_sLoops.m_aLoops)
    for (const LoopVertex& v : loop.m_aVertices) {
      // Pool offsets count single coordinates, three to a point: offset 12 belongs to point 4.
      const uint64_t q = v.uiPool / 3;
      if (q >= s.m_aPointClasses.size()) continue;
      const uint8_t c = s.m_aPointClasses[q];
      if (c == kClassInside || c == kClassOutside) return c;
    }
  return 0;
}

// Marking the points as well as the face lets FirstDecidedClass settle neighbours later. Any class
// but kClassInside ends as kFaceOutside, so pass only a decided one.
void Decide(Solid& s, FacePolygon& face, uint8_t pointClass) {
  Solid::MarkFacePoints(s, face, pointClass);
  face.m_eState = pointClass == kClassInside ? kFaceInside : kFaceOutside;
}
}  // namespace

int32_t Solid::ClassifyPolygonSolids(Solid& a, Solid& b, double tolerance) {
  if (const int32_t status = SplitFaces(tolerance, a, b); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  // By now a holds its rebuilt face list, so b is cut by a's pieces. A failure from here on leaves
  // a already split.
  if (const int32_t status = SplitFaces(tolerance, b, a); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = ClassifyFaces(a, b); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = ClassifyFaces(b, a); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  DumpPolygonFaces("after_Classify", &a, &b);
  return 0;
}

int32_t Solid::SplitFaces(double tolerance, Solid& s, Solid& o) {
  std::vector<Face*> rebuilt, replaced, made;
  rebuilt.reserve(s.m_aFaces.size());
  for (Face* face : s.m_aFaces) {
    std::vector<Face*> pieces;
    int32_t status = face->Split(o, tolerance);
    if (status == 0) status = face->TakeSplitFaces(pieces);
    if (status != 0) {
      // s.m_aFaces is still the old list here, so the new pieces are in no solid and must be
      // freed, including those of the face that failed.
      for (Face* f : made) delete f;
      for (Face* f : pieces) delete f;
      return TraceBoolean(status, kUnit, __LINE__);
    }
    if (pieces.empty()) {
      rebuilt.push_back(face);
      continue;
    }
    replaced.push_back(face);
    made.insert(made.end(), pieces.begin(), pieces.end());
    rebuilt.insert(rebuilt.end(), pieces.begin(), pieces.end());
  }
  s.m_aFaces = std::move(rebuilt);
  // Deleted only after the new list is in place, so that m_aFaces never holds a freed face.
  for (Face* face : replaced) delete face;
  // Cutting B of A, B, C in two gives four faces, renumbered 0 to 3. TriangleTree::RangeOf uses
  // m_iIndex as a subscript, so it must match the position.
  for (size_t i = 0; i < s.m_aFaces.size(); ++i) s.m_aFaces[i]->m_iIndex = static_cast<int32_t>(i);
  DumpPolygonFaces("after_Split", &s, nullptr);
  return 0;
}

// kClassOn is final: once set, no later face overwrites it. A vertex with contacts becomes
// kClassOn whatever class is passed; otherwise the last caller's class stands.
void Solid::MarkFacePoints(Solid& s, const FacePolygon& face, uint8_t pointClass) {
  for (const PolygonLoop& loop : face.m_sLoops.m_aLoops)
    for (const LoopVertex& v : loop.m_aVertices) {
      const uint64_t q = v.uiPool / 3;
      if (q >= s.m_aPointClasses.size()) continue;
      uint8_t& c = s.m_aPointClasses[q];
      if (c == kClassOn) continue;
      c = v.m_setContacts.empty() ? pointClass : kClassOn;
    }
}

void Solid::MarkFacePointsOn(Solid& s, const FacePolygon& face) {
  for (const PolygonLoop& loop : face.m_sLoops.m_aLoops)
    for (const LoopVertex& v : loop.m_aVertices)
      if (v.uiPool / 3 < s.m_aPointClasses.size()) s.m_aPointClasses[v.uiPool / 3] = kClassOn;
}

// Settled faces mark their points in a first sweep, so undecided ones see those marks whatever the
// list order. Returns 200 on a face that is not a polygon, and -1 when a face cannot be decided.
int32_t Solid::ClassifyPolygonFaces(Solid& s, Solid& o) {
  std::vector<FacePolygon*> pending, work;
  for (Face* f : s.m_aFaces) {
    auto* face = dynamic_cast<FacePolygon*>(f);
    if (face == nullptr) return TraceBoolean(200, kUnit, __LINE__);
    switch (face->m_eState) {
      case kFaceNotClassified:
      case kFaceContact:
        pending.push_back(face);
        break;
      case kFaceInside:
        MarkFacePoints(s, *face, kClassInside);
        break;
      case kFaceOutside:
        MarkFacePoints(s, *face, kClassOutside);
        if (face->IsOnFaceOfOtherSolid()) face->m_eState = kFaceOn;
        break;
      default:
        MarkFacePointsOn(s, *face);
        break;
    }
  }
  for (FacePolygon* face : pending) {
    // Only contact faces take the coplanar test; one it leaves in contact joins the work list.
    if (face->m_eState != kFaceNotClassified)
      if (const int32_t status = face->ClassifyCoplanar(o); status != 0) return TraceBoolean(status, kUnit, __LINE__);
    if (face->m_eState == kFaceInside)
      MarkFacePoints(s, *face, kClassInside);
    else if (face->m_eState == kFaceOn)
      MarkFacePointsOn(s, *face);
    else if (face->m_eState == kFaceNotClassified || face->m_eState == kFaceContact)
      work.push_back(face);
    else
      return -1;
  }
  // The points the cuts decided spread over the faces that share them; a
  // face that none reaches is decided by a point test, one face a pass.
  size_t previous = work.size() + 1;
  while (!work.empty() && work.size() != previous) {
    previous = work.size();
    std::vector<FacePolygon*> next;
    for (FacePolygon* face : work) {
      // Decide marks points at once, so a face later in this same sweep can already profit from
      // it.
      if (const uint8_t c = FirstDecidedClass(s, *face); c != 0)
        Decide(s, *face, c);
      else
        next.push_back(face);
    }
    work.swap(next);
    if (work.empty()) break;
    next.clear();
    bool decided = false;
    for (FacePolygon* face : work) {
      for (size_t l = 0; !decided && l < face->m_sLoops.Size(); ++l)
        for (const LoopVertex& v : face->m_sLoops.At(l).m_aVertices) {
          const uint64_t q = v.uiPool / 3;
          // A point on the other solid's boundary tells nothing.
          if (q < s.m_aPointClasses.size() && s.m_aPointClasses[q] == kClassOn) continue;
          QmgVector3d p;
          if (!ReadPoolPoint(*s.m_pPool, v.uiPool, p)) continue;
          bool inside = false;
          // When no ray direction gives an answer, the face's next vertex is tried.
          if (o.ClassifyPointByFaces(p, s.m_dTolerance, inside) != 0) continue;
          Decide(s, *face, inside ? kClassInside : kClassOutside);
          decided = true;
          break;
        }
      if (face->m_eState != kFaceInside && face->m_eState != kFaceOutside) next.push_back(face);
    }
    work.swap(next);
  }
  return work.empty() ? 0 : -1;
}

// Counts the faces hit ahead of the point: 3 hits mean inside, 0 or 2 outside. The value of inside
// holds only when 0 is returned.
int32_t Solid::ClassifyPointByFaces(const QmgVector3d& point, double tolerance, bool& inside) {
  inside = false;
  static const QmgVector3d kDirections[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  for (const QmgVector3d& direction : kDirections) {
    uint32_t hits = 0;
    bool rejected = false;
    for (Face* f : m_aFaces) {
      auto* face = dynamic_cast<FacePolygon*>(f);
      if (face == nullptr) return TraceBoolean(200, kUnit, __LINE__);
      if (!face->HasContent()) continue;
      bool hit = false;
      double parameter = 0.0;
      if (face->IntersectRay(point, direction, tolerance, hit, parameter) != 0) {
        // One failed intersection makes the whole count unusable, so the next axis starts again
        // from zero.
        rejected = true;
        break;
      }
      if (hit && parameter >= 0.0) ++hits;
    }
    inside = hits % 2 == 1;
    if (!rejected) return 0;
  }
  return -1;
}

}  // namespace QmKernelTools::Boolean::Tessellated
