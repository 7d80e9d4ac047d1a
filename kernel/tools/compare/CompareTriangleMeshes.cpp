/*
 * Measures two triangle meshes against each other by the distance from triangle centroids to the
 * nearest point of the other mesh. The entry point wraps the caller's arrays in two Mesh objects;
 * Compare fills their boxes, builds their trees from those boxes and runs one pass per direction,
 * the second depending on the first. Within a pass, a recursive tree search narrows a squared
 * distance that starts huge and shrinks with every nearer triangle. One worst pair is carried
 * through both passes and yields the maximum distance and the last debug points.
 */
#include "tools/compare/CompareTriangleMeshes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <vector>

#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareTriangleNode.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace QmKernelTools::Compare {

namespace {

constexpr const char16_t* kUnit = u"tools/compare/compare";

// The points and triangle numbers are references to the caller's arrays, so a Mesh must not
// outlive them. Triangle k has its corners at triangles[3k] to triangles[3k + 2] and its box at
// boxes[k]; the boxes must be filled before the tree is built from them.
struct Mesh {
  const QmTArray<QmgVector3d>& points;
  const QmTArray<uint32_t>& triangles;
  std::vector<QmgBox> boxes;
  QmCompareTriangleNode root;
};

// first is a centroid of the mesh being checked and second its nearest point on the other mesh, so
// after the second pass first may belong to mesh 2. A pair is replaced only by a strictly larger
// distance; for coinciding meshes both points stay at the origin and the distance is 0.
struct WorstPair {
  double squared = 0.0;
  QmgVector3d first{0.0, 0.0, 0.0};
  QmgVector3d second{0.0, 0.0, 0.0};
};

double Dot(const QmgVector3d& a, const QmgVector3d& b) { return a.m_dX * b.m_dX + a.m_dY * b.m_dY + a.m_dZ * b.m_dZ; }
double SquaredDistance(const QmgVector3d& a, const QmgVector3d& b) { return Dot(a - b, a - b); }
double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt(SquaredDistance(a, b)); }

// A point item at p with the name.
uint32_t AddPointItem(QmSet& set, const QmgVector3d& p, const char* name) {
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  if (coordinates == nullptr) return 200;
  coordinates[0] = p.m_dX;
  coordinates[1] = p.m_dY;
  coordinates[2] = p.m_dZ;
  QmCstPtr<QmRepresentationItem> point(new QmPoint(coordinates));
  point->SetName(QmString(name));
  return set.AddItem(point);
}

// The squared distance from p to the triangle and its closest point. The
// parameters come from the triangle routine; the distance is measured to
// the point they give, which keeps it exact for a point on the triangle
// (the routine's own value carries the rounding of |p - a|^2). A triangle
// without a plane (its corners on one line) is measured to its sides.
double PointTriangleSquaredDistance(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b,
                                    const QmgVector3d& c, QmgVector3d& closest) {
  const double point[3] = {p.m_dX, p.m_dY, p.m_dZ};
  const double v0[3] = {a.m_dX, a.m_dY, a.m_dZ}, v1[3] = {b.m_dX, b.m_dY, b.m_dZ}, v2[3] = {c.m_dX, c.m_dY, c.m_dZ};
  const QmgVector3d e0 = b - a, e1 = c - a;
  const double ve0[3] = {e0.m_dX, e0.m_dY, e0.m_dZ}, ve1[3] = {e1.m_dX, e1.m_dY, e1.m_dZ};
  // The negative start values mark "no parameters": if the routine leaves them so, the test below
  // fails and the sides are measured instead.
  double s = -1.0, t = -1.0;
  SpacePartition::ComputePointTriangleSquaredDistance(point, v0, v1, v2, ve0, ve1, s, t);
  if (s >= 0.0 && t >= 0.0) {
    // The parameters run along the two sides leaving a. With a at the origin, e0 = (2, 0, 0), e1 =
    // (0, 2, 0), s = 0.25 and t = 0.5, the closest point is (0.5, 1, 0).
    closest = QmgVector3d(a.m_dX + s * e0.m_dX + t * e1.m_dX, a.m_dY + s * e0.m_dY + t * e1.m_dY,
                          a.m_dZ + s * e0.m_dZ + t * e1.m_dZ);
    return SquaredDistance(p, closest);
  }
  double best = std::numeric_limits<double>::infinity();
  const QmgVector3d* corners[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    const QmgVector3d& from = *corners[k];
    const QmgVector3d side = *corners[(k + 1) % 3] - from;
    const double length = Dot(side, side);
    // A side of length zero would divide by zero; r = 0 measures to its corner instead, so a
    // triangle shrunk to one point still gets a distance.
    double r = length > 0.0 ? Dot(p - from, side) / length : 0.0;
    // Clamping keeps q on the side. For a side from the origin to (4, 0, 0) and p = (6, 3, 0), r
    // is 24 / 16 = 1.5, becomes 1, and q = (4, 0, 0) at squared distance 13.
    r = r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r);
    const QmgVector3d q(from.m_dX + r * side.m_dX, from.m_dY + r * side.m_dY, from.m_dZ + r * side.m_dZ);
    const double d = SquaredDistance(p, q);
    if (d < best) {
      best = d;
      closest = q;
    }
  }
  return best;
}

// The nearest point of the tree's triangles to p, searched within the best
// squared distance so far (which shrinks as triangles are met).
void FindClosestPointInTriangleTree(const QmgVector3d& p, const Mesh& mesh, const QmCompareTriangleNode& node,
                                    double& best, QmgVector3d& closest) {
  // best is a squared distance while the box test takes a plain one, hence the root. A box out of
  // that reach cannot hold anything nearer, so its whole subtree is dropped.
  if (!IsPointInCompareBox(node.m_oBox, p, std::sqrt(best))) return;
  if (node.m_aTriangles.GetCount() != 0) {
    for (uint32_t i = 0; i < node.m_aTriangles.GetCount(); ++i) {
      const uint32_t k = node.m_aTriangles[i];
      if (!IsPointInCompareBox(mesh.boxes.at(k), p, std::sqrt(best))) continue;
      const QmgVector3d& a = mesh.points[mesh.triangles[3 * k]];
      const QmgVector3d& b = mesh.points[mesh.triangles[3 * k + 1]];
      const QmgVector3d& c = mesh.points[mesh.triangles[3 * k + 2]];
      QmgVector3d onTriangle;
      const double squared = PointTriangleSquaredDistance(p, a, b, c, onTriangle);
      if (squared < best) {
        best = squared;
        closest = onTriangle;
        // The smaller best may put the whole node out of reach, in which case its remaining
        // triangles need no look.
        if (!IsPointInCompareBox(node.m_oBox, p, std::sqrt(best))) return;
      }
    }
    return;
  }
  // A leaf without triangles (every triangle of the mesh degenerate) holds
  // nothing.
  if (node.IsLeaf()) return;
  // The child whose box already contains p goes first, as it is likely to shrink best early and
  // let the other be dropped. The order is swapped only when the second box alone contains p; it
  // affects the speed, and which of two equally near points is kept.
  const bool inFirst = IsPointInCompareBox(node.m_pFirst->m_oBox, p, 0.0);
  const bool inSecond = IsPointInCompareBox(node.m_pSecond->m_oBox, p, 0.0);
  const QmCompareTriangleNode& first = inSecond && !inFirst ? *node.m_pSecond : *node.m_pFirst;
  const QmCompareTriangleNode& second = &first == node.m_pFirst.get() ? *node.m_pSecond : *node.m_pFirst;
  FindClosestPointInTriangleTree(p, mesh, first, best, closest);
  FindClosestPointInTriangleTree(p, mesh, second, best, closest);
}

// Checks one direction. equal is only ever lowered to false here, so the caller must have set it.
// The loop goes on after a failing triangle, since the identifiers, the debug pairs and the worst
// distance are gathered over the whole mesh.
uint32_t CheckMeshAgainstMesh(const Mesh& a, const Mesh& b, double tolerance, const QmTArray<double>* tolerances,
                              const QmTArray<uint32_t>* identifiers, QmTArray<uint32_t>* failing, bool& equal,
                              WorstPair& worst, QmSet* debugSet) {
  const uint32_t count = a.triangles.GetCount() / 3;
  for (uint32_t t = 0; t < count; ++t) {
    const double tol = tolerances != nullptr ? (*tolerances)[t] : tolerance;
    const QmgVector3d& p0 = a.points[a.triangles[3 * t]];
    const QmgVector3d& p1 = a.points[a.triangles[3 * t + 1]];
    const QmgVector3d& p2 = a.points[a.triangles[3 * t + 2]];
    const QmgVector3d centroid((p0.m_dX + p1.m_dX + p2.m_dX) / 3.0, (p0.m_dY + p1.m_dY + p2.m_dY) / 3.0,
                               (p0.m_dZ + p1.m_dZ + p2.m_dZ) / 3.0);
    double best = std::numeric_limits<double>::max();
    QmgVector3d closest(0.0, 0.0, 0.0);
    FindClosestPointInTriangleTree(centroid, b, b.root, best, closest);
    // Comparing squares avoids a root, and a centroid exactly at the tolerance passes: with tol =
    // 0.5, a best of 0.25 is not greater than 0.25.
    if (best > tol * tol) {
      equal = false;
      if (failing != nullptr && identifiers != nullptr) {
        const uint32_t id = (*identifiers)[t];
        bool known = false;
        // Several triangles may share one identifier, so the list is searched before appending;
        // entries the caller left in it count as known too.
        for (uint32_t i = 0; i < failing->GetCount() && !known; ++i) known = (*failing)[i] == id;
        if (!known) failing->Append(id);
      }
      if (debugSet != nullptr) {
        QmCstPtr<QmSet> pair(new QmSet);
        char name[128];
        std::snprintf(name, sizeof name, "Points trop eloignes (tol face = %f)", tol);
        pair->SetName(QmString(name));
        uint32_t status = AddPointItem(*pair, centroid, "Point");
        if (status == 0) status = AddPointItem(*pair, closest, "Point sur l'autre tessellation");
        if (status == 0) status = debugSet->AddItem(QmCstPtr<QmRepresentationItem>(pair.Get()));
        if (status != 0) {
          QmKGeomTraceError(status, kUnit, __LINE__, 0);
          return status;
        }
      }
    }
    // This also runs for triangles within tolerance, so the maximum distance is meaningful for
    // equal meshes.
    if (best > worst.squared) {
      worst.squared = best;
      worst.first = centroid;
      worst.second = closest;
    }
  }
  return 0;
}

// A difference between the meshes is reported through equal, not through the status: the result is
// 0 for unequal meshes as well.
uint32_t Compare(Mesh& mesh1, Mesh& mesh2, double tolerance, bool& equal, const QmTArray<double>* tolerances1,
                 const QmTArray<double>* tolerances2, double* maximumDistance, QmSet* debugSet,
                 const QmTArray<uint32_t>* identifiers1, const QmTArray<uint32_t>* identifiers2,
                 QmTArray<uint32_t>* failing1, QmTArray<uint32_t>* failing2) {
  uint32_t largestLeaf = 0;
  for (Mesh* mesh : {&mesh1, &mesh2}) {
    ComputeTriangleBoxes(mesh->points, mesh->triangles, mesh->boxes);
  }
  for (Mesh* mesh : {&mesh1, &mesh2}) {
    if (const int32_t status = BuildMeshTriangleTree(mesh->points, mesh->triangles, mesh->boxes, mesh->root, &largestLeaf);
        status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
      return static_cast<uint32_t>(status);
    }
  }
  WorstPair worst;
  if (const uint32_t status = CheckMeshAgainstMesh(mesh1, mesh2, tolerance, tolerances1, identifiers1, failing1, equal,
                                                   worst, debugSet);
      status != 0) {
    QmKGeomTraceError(status, kUnit, __LINE__, 0);
    return status;
  }
  if (equal) {
    // This assigns, while the step after the passes only raises. If the caller passes 5.0 and the
    // passes reach 0.2 and then 0.3, the result is 0.3; if the first pass fails with 2.0, the 5.0
    // stays.
    if (maximumDistance != nullptr) *maximumDistance = Distance(worst.first, worst.second);
    if (const uint32_t status = CheckMeshAgainstMesh(mesh2, mesh1, tolerance, tolerances2, identifiers2, failing2,
                                                     equal, worst, debugSet);
        status != 0) {
      QmKGeomTraceError(status, kUnit, __LINE__, 0);
      return status;
    }
  }
  const double d = Distance(worst.first, worst.second);
  if (maximumDistance != nullptr && d > *maximumDistance) *maximumDistance = d;
  if (debugSet != nullptr) {
    char name[2][128];
    std::snprintf(name[0], sizeof name[0], "Point 1 distance maxi (dist=%f)", d);
    std::snprintf(name[1], sizeof name[1], "Point 2 distance maxi (dist=%f)", d);
    uint32_t status = AddPointItem(*debugSet, worst.first, name[0]);
    if (status == 0) status = AddPointItem(*debugSet, worst.second, name[1]);
    if (status != 0) {
      QmKGeomTraceError(status, kUnit, __LINE__, 0);
      return status;
    }
  }
  return 0;
}

}  // namespace

int32_t CompareTriangleMeshes(const QmTArray<QmgVector3d>& points1, const QmTArray<QmgVector3d>& points2,
                              const QmTArray<uint32_t>& triangles1, const QmTArray<uint32_t>& triangles2,
                              double tolerance, bool& equal, const QmTArray<double>* tolerances1,
                              const QmTArray<double>* tolerances2, double* maximumDistance, QmSet* debugSet,
                              const QmTArray<uint32_t>* identifiers1, const QmTArray<uint32_t>* identifiers2,
                              QmTArray<uint32_t>* failingIdentifiers1, QmTArray<uint32_t>* failingIdentifiers2) {
  // Set before anything can throw, so that equal is defined even when 200 is returned.
  equal = true;
  try {
    Mesh mesh1{points1, triangles1, {}, {}};
    Mesh mesh2{points2, triangles2, {}, {}};
    return static_cast<int32_t>(Compare(mesh1, mesh2, tolerance, equal, tolerances1, tolerances2, maximumDistance,
                                        debugSet, identifiers1, identifiers2, failingIdentifiers1,
                                        failingIdentifiers2));
  } catch (const std::exception&) {
    // A point number past the points, a per-triangle array shorter than
    // the mesh (QmStrongAssertFailed), or no memory.
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
}

}  // namespace QmKernelTools::Compare
