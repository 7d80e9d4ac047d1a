// One measure for every tessellation method: every sample body and every
// B-rep body of both corpus folders (read as the files hold them) meshed
// through the B-rep model by the standard, iterative (point insertion and
// grid preset), quadtree and refinement methods, at the default chord
// height and at a quarter of it, each mesh checked on the model's assembled
// tessellation:
// - status: a request that leaves a face without triangles answers a
//   status and the count of the faces left out, never 0;
// - closed: a closed body's triangles close up by index (every edge used
//   once in each direction);
// - facing: every triangle has an area and faces its face's outside (the
//   face's sense and its orientation in the shell, worked out where it was
//   undetermined);
// - deviation: the triangles' centres and edge midpoints lie within the
//   chord height of the surface, measured by projection;
// - finer: the quarter chord gives more triangles and a smaller largest
//   distance wherever the first mesh strayed beyond the quarter.
// Known failures are named rows (body, method, request, checks) with their
// reason; a row that is no longer needed fails the test, so that the rows
// go as the tessellators are mended.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/quadtreetessellation/QuadTreeTessellation.h"
#include "BrepModelsOfAllBodies.h"
#include "FoldedPatchSample.h"
#include "tessellationi/TessellatorTestSupport.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

enum Method { kStandard = 0, kIterative = 1, kQuadtree = 2, kRefinement = 3 };
const char* const kMethodNames[] = {"standard", "iterative", "quadtree", "refinement"};

enum Request : uint32_t { kDefault = 1, kQuarter = 2, kBoth = 3 };

enum Check : uint32_t {
  kStatus = 1,
  kClosed = 2,
  kFacing = 4,
  kDeviation = 8,
  kFiner = 16,
};

struct ExceptionRow {
  const char* m_sBody;  // body names starting with it, not followed by a digit
  Method m_eMethod;
  uint32_t m_uiRequests;
  uint32_t m_uiChecks;
  const char* m_sReason;
};
const std::vector<ExceptionRow> kExceptionRows = {
#include "BrepMeshMethodsExceptions.inc"
};

using tesstest::AllModels;
using tesstest::BodyNameMatches;
using tesstest::Models;
using tesstest::NamedModel;

// The orientation of every face in its shell, in body face order (2 where
// it stays undetermined).
std::vector<uint8_t> FaceOrientations(const QmBrepData& body) {
  std::vector<uint8_t> out;
  for (uint32_t c = 0; c < body.GetNumberOfConnexes(); ++c) {
    const QmConnex* connex = body.GetConnexArray().m_pData[c].Get();
    for (uint32_t s = 0; connex != nullptr && s < connex->GetNumberOfShells(); ++s) {
      const QmShell* shell = connex->GetShell(s);
      for (uint32_t f = 0; shell != nullptr && f < shell->GetNumberOfFaces(); ++f)
        out.push_back(shell->GetFaceOrientation(f));
    }
  }
  return out;
}

struct Outcome {
  uint32_t m_uiStatus = 0;
  double m_dChord = 0.0;  // model units
  size_t m_uiTriangles = 0;
  double m_dLargest = 0.0;
  uint32_t m_uiFailed = 0;
  std::string m_sProblem;
};

void Fail(Outcome& o, Check c, const std::string& what) {
  if ((o.m_uiFailed & c) == 0 && o.m_sProblem.size() < 300) o.m_sProblem += what + "; ";
  o.m_uiFailed |= c;
}

QmgVector3d Point(const float* xyz, uint32_t i) { return QmgVector3d(xyz[i], xyz[i + 1], xyz[i + 2]); }

// A triangle (corners in the surface's units) facing against the surface
// (its normal reversed with `reversed`) at the foot of its centre. Where the
// surface covers that point twice, a sheet and a part folded back onto it
// (feet at the same distance within a hundredth of the chord, their normals
// opposite), the triangle may face as either one does.
bool FacesAgainstSurface(const QmgSurface& surface, const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                         bool reversed, double chord) {
  const QmgVector3d n = (b - a).Cross(c - a);
  const QmgVector3d centre = (a + b + c) * (1.0 / 3.0);
  const double tolerance = 1e-9;
  const auto against = [&](const QmgSurfacePointResult& foot) {
    QmgVector3d normal;
    if (surface.EvaluateNormal(QmgVector2d(foot.m_dU, foot.m_dV), &normal) != 0) return false;
    if (reversed) normal = normal * -1.0;
    return n.Dot(normal) < 0.0;
  };
  QmgArray<QmgSurfacePointResult> feet;
  if (surface.ProjectPoint(centre, true, nullptr, &tolerance, 0, &feet) != 0 || feet.Count() == 0 || !against(feet[0]))
    return false;
  // Another foot at the same distance that faces the other way is the
  // other layer of a fold: every local foot of the global search, then
  // Newton projections from a grid of 8 x 8 seeds over the domain (only for
  // a triangle found turned, so the cost stays bounded).
  const double bound = feet[0].m_dDistance + 0.01 * chord + 1e-9;
  QmgArray<QmgSurfacePointResult> all;
  if (surface.ProjectPoint(centre, false, &bound, &tolerance, 0, &all) == 0)
    for (uint32_t k = 0; k < all.Count(); ++k)
      if (all[k].m_dDistance <= bound && !against(all[k])) return false;
  const QmgDomain domain = surface.GetDomain();
  if (domain.IsEmpty()) return true;
  constexpr int kSeeds = 8;
  for (int i = 0; i < kSeeds; ++i)
    for (int j = 0; j < kSeeds; ++j) {
      const QmgVector2d seed(domain.m_min.m_dX + (i + 0.5) / kSeeds * (domain.m_max.m_dX - domain.m_min.m_dX),
                             domain.m_min.m_dY + (j + 0.5) / kSeeds * (domain.m_max.m_dY - domain.m_min.m_dY));
      uint8_t found = 0;
      QmgSurfacePointResult foot;
      if (surface.ProjectPointLocal(&domain, centre, seed, &tolerance, 0, 0, &found, &foot) == 0 && found == 1 &&
          (surface.Evaluate(QmgVector2d(foot.m_dU, foot.m_dV), &foot.m_point) == 0) &&
          std::sqrt((foot.m_point - centre).SquaredLength()) <= bound && !against(foot))
        return false;
    }
  return true;
}

// The edges of a face's triangles used other than once each way that do
// not run along the face's boundary: a face closed by index along its own
// edges has none. The boundary is its loops' edge curves, or for a face
// without loops the sides of its surface's domain, followed as polylines of
// 1024 segments a curve or side; an edge used once runs along it when its
// ends lie within a twentieth of the chord height and its middle within the
// chord height of it (model units; slack for the float coordinates).
uint32_t OpenEdgesInsideFace(const Qm3DTessData& tess, uint32_t faceIndex, const QmFace& face,
                             const QmTArray<unsigned int>& points, double scale, double chord, double slack) {
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3)
    for (int e = 0; e < 3; ++e) ++directed[{points[k + e], points[k + (e + 1) % 3]}];
  constexpr int kSegments = 1024;
  std::vector<std::vector<QmgVector3d>> boundary;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
      QmCstPtr<QmgCurve> curve;
      QmgInterval interval;
      if (loop->GetCoEdge(c) == nullptr || loop->GetCoEdge(c)->Get3DCurveAndInterval(curve, interval) != 0 || !curve)
        continue;
      boundary.emplace_back();
      for (int k = 0; k <= kSegments; ++k) {
        QmgVector3d at;
        const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / kSegments;
        if (curve->EvaluatePoint(t, &at) == 0) boundary.back().push_back(at * scale);
      }
    }
  }
  const QmgSurface* surface = face.GetSurface();
  const QmgDomain domain = surface != nullptr ? surface->GetDomain() : QmgDomain();
  if (face.GetNumberOfLoops() == 0 && !domain.IsEmpty()) {
    const QmgVector2d corners[5] = {domain.m_min, {domain.m_max.m_dX, domain.m_min.m_dY}, domain.m_max,
                                    {domain.m_min.m_dX, domain.m_max.m_dY}, domain.m_min};
    for (int side = 0; side < 4; ++side) {
      boundary.emplace_back();
      for (int k = 0; k <= kSegments; ++k) {
        const double t = static_cast<double>(k) / kSegments;
        const QmgVector2d uv(corners[side].m_dX + t * (corners[side + 1].m_dX - corners[side].m_dX),
                             corners[side].m_dY + t * (corners[side + 1].m_dY - corners[side].m_dY));
        QmgVector3d at;
        if (surface->Evaluate(uv, &at) == 0) boundary.back().push_back(at * scale);
      }
    }
  }
  const auto distance = [&](const QmgVector3d& point) {
    double nearest = 1e300;
    for (const std::vector<QmgVector3d>& line : boundary)
      for (size_t k = 0; k + 1 < line.size(); ++k) {
        const QmgVector3d ab = line[k + 1] - line[k], ap = point - line[k];
        const double l2 = ab.SquaredLength();
        const double t = l2 > 0.0 ? std::clamp(ap.Dot(ab) / l2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::sqrt((ap - ab * t).SquaredLength()));
      }
    return nearest;
  };
  // The face's boundary wires, where the tessellator wrote them, are its
  // edges' own points.
  std::set<std::pair<uint32_t, uint32_t>> wires;
  if (const QmFaceTessData* record = tess.GetFaceTessData(faceIndex); record != nullptr) {
    uint32_t at = record->m_uiStartWire;
    for (uint32_t w = 0; w < record->m_aSizesWire.GetCount(); ++w) {
      const uint32_t n = record->m_aSizesWire[w] & 0x3FFFu;
      for (uint32_t k = 0; k < n && at + n <= tess.m_aWireIndexes.GetCount(); ++k) {
        if (k + 1 == n && (record->m_aSizesWire[w] & kQmTessClosedWire) == 0) break;
        const uint32_t a = tess.m_aWireIndexes[at + k], b = tess.m_aWireIndexes[at + (k + 1) % n];
        wires.insert({std::min(a, b), std::max(a, b)});
      }
      at += n;
    }
  }
  const float* xyz = tess.GetCoordinatesHolder()->m_aValues.GetData();
  uint32_t open = 0;
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    const int returns = back == directed.end() ? 0 : back->second;
    if (count == 1 && returns == 1) continue;
    if (count == 1 && returns == 0) {
      if (wires.count({std::min(edge.first, edge.second), std::max(edge.first, edge.second)}) != 0) continue;
      const QmgVector3d a = Point(xyz, edge.first), b = Point(xyz, edge.second);
      const double near = 0.05 * chord + slack;
      if (distance(a) <= near && distance(b) <= near && distance((a + b) * 0.5) <= 1.01 * chord + slack) continue;
    }
    ++open;
  }
  return open;
}

// chord 0: the default request.
Outcome MeshAndCheck(QmBrepModel& model, Method method, double chord) {
  Outcome o;
  QmTessellationRequest request;
  QmGraphicParameters& p = request.m_oParameters;
  p.m_dChordHeight = chord;
  if (method == kIterative) p.m_uiFlags |= kQmTessFlagIterativeAlt;
  if (method == kRefinement) p.m_uiFlags |= kQmTessFlagRefinementMesh;
  model.m_pTessellation = nullptr;
  uint32_t leftOut = 0;
  if (method == kQuadtree) {
    if (chord == 0.0) {
      QmgBox box;
      model.ComputeBoundingBox(box, 1);
      p.SetChordFromBox(box);
    }
    o.m_uiStatus = kernel::tessellation::quadtreetessellation::TessellateBrepModelByQuadTree(model, p);
    leftOut = p.m_uiFacesLeftOut;
  } else {
    o.m_uiStatus = model.TessellateBody(request, nullptr);
    leftOut = p.m_uiFacesLeftOut;
  }
  o.m_dChord = p.m_dChordHeight;
  const double scale = model.GetScale();
  const double granularity = TessellatorSettings().m_dGranularity;
  // The standard and refinement methods mesh a height still below the
  // granularity after the run at ten times the granularity (a derived one;
  // a given one is followed by the granularity down to a millionth of the
  // body's size, and one raised below that answers 21): the mesh is
  // measured against the height it was made for.
  if ((method == kStandard || method == kRefinement) && o.m_dChord / scale < granularity)
    o.m_dChord = 10.0 * granularity * scale;
  const auto* tess = dynamic_cast<const Qm3DTessData*>(model.GetTessellation());
  QmBrepData* body = model.GetBrepData();
  if (tess == nullptr || body == nullptr || tess->GetCoordinatesHolder() == nullptr) {
    if (o.m_uiStatus == 0) Fail(o, kStatus, "status 0 without tessellation");
    Fail(o, kDeviation, "no tessellation");
    return o;
  }
  const std::vector<uint8_t> orientations = FaceOrientations(*body);
  const QmTArray<float>& values = tess->GetCoordinatesHolder()->m_aValues;
  const float* xyz = values.GetData();
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  uint32_t empty = 0, flat = 0, against = 0;
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    QmFace* face = body->GetFace(i, nullptr, nullptr);
    QmTArray<unsigned int> points, normals;
    if (i >= tess->GetNumberOfFaces() || tess->CollectFaceTriangles(i, points, normals, nullptr) != 0 ||
        points.GetCount() < 3) {
      ++empty;
      continue;
    }
    const size_t triangles = points.GetCount() / 3;
    o.m_uiTriangles += triangles;
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3)
      for (int e = 0; e < 3; ++e) ++directed[{points[k + e], points[k + (e + 1) % 3]}];
    if (face == nullptr || face->GetSurface() == nullptr) continue;
    const QmgSurface& surface = *face->GetSurface();
    // Facing, on a spread sample of at most 100 triangles per face.
    const uint32_t step = static_cast<uint32_t>(std::max<size_t>(1, triangles / 100));
    const bool reversed = (face->GetSurfaceSense() == 0) != (i < orientations.size() && orientations[i] == 0);
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3 * step) {
      const QmgVector3d a = Point(xyz, points[k]), b = Point(xyz, points[k + 1]), c = Point(xyz, points[k + 2]);
      const QmgVector3d n = (b - a).Cross(c - a);
      const double longest = std::max({(b - a).SquaredLength(), (c - b).SquaredLength(), (a - c).SquaredLength()});
      if (points[k] == points[k + 1] || points[k + 1] == points[k + 2] || points[k] == points[k + 2] ||
          !(n.SquaredLength() > 1e-14 * longest * longest)) {
        ++flat;
        continue;
      }
      if (FacesAgainstSurface(surface, a * (1.0 / scale), b * (1.0 / scale), c * (1.0 / scale), reversed,
                              o.m_dChord / scale))
        ++against;
    }
    // Deviation, on a spread sample of at most 200 triangles per face.
    QmTessDeviation deviation;
    const uint32_t stride = static_cast<uint32_t>(std::max<size_t>(1, triangles / 200));
    if (QmMeasureTessDeviation(*tess, i, surface, scale, deviation, stride) == 0)
      o.m_dLargest = std::max(o.m_dLargest, deviation.m_dLargest);
  }
  if (empty != 0 && (o.m_uiStatus == 0 || leftOut != empty))
    Fail(o, kStatus, std::to_string(empty) + " faces without triangles, status " + std::to_string(o.m_uiStatus) +
                         ", counted " + std::to_string(leftOut));
  if (flat != 0) Fail(o, kFacing, std::to_string(flat) + " triangles without area");
  if (against != 0) Fail(o, kFacing, std::to_string(against) + " triangles facing in");
  QmgBox box;
  for (uint32_t i = 0; i + 2 < values.GetCount(); i += 3) box.Extend(Point(xyz, i));
  const double slack = box.IsValid() ? 1e-6 * std::sqrt((box.m_max - box.m_min).SquaredLength()) : 0.0;
  if (o.m_dLargest > 1.01 * o.m_dChord + slack) Fail(o, kDeviation, "strays " + std::to_string(o.m_dLargest));
  if (body->IsClosed()) {
    uint32_t open = 0;
    for (const auto& [edge, count] : directed) {
      const auto back = directed.find({edge.second, edge.first});
      if (count != 1 || back == directed.end() || back->second != 1) ++open;
    }
    if (open != 0) Fail(o, kClosed, std::to_string(open) + " edges not used once each way");
  }
  return o;
}

void RunMethod(Method method) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  Models models = AllModels();
  ASSERT_GT(models.m_aModels.size(), 7u);
  std::vector<uint32_t> needed(kExceptionRows.size(), 0u);
  size_t index = 0;
  for (NamedModel& m : models.m_aModels) {
    SCOPED_TRACE(m.m_sName + " by the " + kMethodNames[method] + " method");
    // The quarter request on the sample bodies and on every third corpus
    // body: the run stays short in the sanitizer tree.
    const bool quarter = m.m_sName.rfind("sample ", 0) == 0 || index++ % 3 == 0;
    Outcome runs[2];
    runs[0] = MeshAndCheck(*m.m_pModel, method, 0.0);
    if (quarter) runs[1] = MeshAndCheck(*m.m_pModel, method, 0.25 * runs[0].m_dChord);
    if (quarter && runs[0].m_dLargest > runs[1].m_dChord &&
        !(runs[1].m_uiTriangles > runs[0].m_uiTriangles && runs[1].m_dLargest < runs[0].m_dLargest))
      Fail(runs[1], kFiner,
           "triangles " + std::to_string(runs[0].m_uiTriangles) + " -> " + std::to_string(runs[1].m_uiTriangles) +
               ", largest " + std::to_string(runs[0].m_dLargest) + " -> " + std::to_string(runs[1].m_dLargest));
    for (int r = 0; r < (quarter ? 2 : 1); ++r) {
      const uint32_t request = r == 0 ? kDefault : kQuarter;
      uint32_t spared = 0;
      for (size_t e = 0; e < kExceptionRows.size(); ++e) {
        const ExceptionRow& row = kExceptionRows[e];
        if (row.m_eMethod != method || (row.m_uiRequests & request) == 0 || !BodyNameMatches(row.m_sBody, m.m_sName)) continue;
        spared |= row.m_uiChecks;
        needed[e] |= runs[r].m_uiFailed & row.m_uiChecks;
      }
      EXPECT_EQ(runs[r].m_uiFailed & ~spared, 0u)
          << (r == 0 ? "default" : "quarter") << " request: " << runs[r].m_sProblem << "{\"" << m.m_sName << "\", "
          << kMethodNames[method] << ", " << request << ", " << (runs[r].m_uiFailed & ~spared) << "}";
    }
  }
  for (size_t e = 0; e < kExceptionRows.size(); ++e) {
    if (kExceptionRows[e].m_eMethod != method) continue;
    EXPECT_EQ(needed[e], kExceptionRows[e].m_uiChecks)
        << "row no longer needed as it stands: " << kExceptionRows[e].m_sBody << " (" << kMethodNames[method] << ")";
  }
}

TEST(BrepMeshMethods, Standard) { RunMethod(kStandard); }
TEST(BrepMeshMethods, Iterative) { RunMethod(kIterative); }
TEST(BrepMeshMethods, Quadtree) { RunMethod(kQuadtree); }
TEST(BrepMeshMethods, Refinement) { RunMethod(kRefinement); }

// The facing rule where a surface covers a point twice: on a flat patch
// whose strip beyond its fold lies back over the sheet, a triangle over the
// doubly covered part may face as either layer does, while one over the
// sheet alone that faces against it is still turned, and so is one turned
// on a plane.
TEST(BrepMeshMethods, FacingAcceptsEitherLayerOfAFoldAndNothingElse) {
  const auto patch = tesstest::FoldedPatch();
  ASSERT_TRUE(patch);
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  const QmgVector3d net[4] = {{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}};
  QmgCountedPtr<QmgBSplineSurface> plane;
  ASSERT_EQ(QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, knots, knots, net, nullptr, &plane), 0u);
  // At v = 0.5 the strip runs from x = 0.8889 (the fold) back to 0.875.
  const auto triangle = [](double x, double y, bool up, QmgVector3d corners[3]) {
    const double h = 0.002;
    corners[0] = QmgVector3d(x - h, y - h, 1e-5);
    corners[1] = QmgVector3d(x + h, y - h, 1e-5);
    corners[2] = QmgVector3d(x, y + h, 1e-5);
    if (!up) std::swap(corners[1], corners[2]);
  };
  struct Case {
    const QmgSurface* surface;
    double x;
    bool up, reversed, against;
  };
  const Case cases[] = {
      {patch.Get(), 0.5, true, false, false},    // the sheet, facing it
      {patch.Get(), 0.5, false, false, true},    // the sheet, turned
      {patch.Get(), 0.5, true, true, true},      // the sheet, the face reversed
      {patch.Get(), 0.86, false, false, true},   // next to the strip, turned
      {patch.Get(), 0.882, true, false, false},  // over both layers, as the sheet
      {patch.Get(), 0.882, false, false, false}, // over both layers, as the strip
      {plane.Get(), 0.5, true, false, false},
      {plane.Get(), 0.5, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + (c.up ? " up" : " down") + (c.reversed ? " reversed" : ""));
    QmgVector3d p[3];
    triangle(c.x, 0.5, c.up, p);
    EXPECT_EQ(FacesAgainstSurface(*c.surface, p[0], p[1], p[2], c.reversed, 0.001), c.against);
  }
}

// The quadtree method on the sample sphere, at chord heights where the fan
// round a pole once stayed beyond the chord (its triangles span most of a
// turn of u, and splits at their parameter middles fold): every mesh is
// closed and faces out; one answered with 0 lies within the chord height
// everywhere (every triangle measured), and one answered
// kQmTessRequestUnmet says how far it strays, as measured within a tenth.
// These requests are all met.
TEST(BrepMeshMethods, QuadtreeSphereMeetsTheChordOrSaysSo) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  QmCstPtr<QmBrepModel> model;
  for (tesstest::NamedBody& b : tesstest::SampleBodies()) {
    QmBrepModel* made = nullptr;
    if (b.m_sName == "sphere" && b.m_pBody && QmBrepModel::Create(b.m_pBody.Get(), 0, made) == 0)
      model = QmCstPtr<QmBrepModel>(made);
  }
  ASSERT_TRUE(model);
  for (const double chord : {0.02, 0.01, 0.005, 0.002}) {
    SCOPED_TRACE("chord " + std::to_string(chord));
    testing::internal::CaptureStderr();
    const Outcome o = MeshAndCheck(*model, kQuadtree, chord);
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(o.m_uiStatus == 0 || o.m_uiStatus == kQmTessRequestUnmet) << o.m_uiStatus;
    EXPECT_EQ(o.m_uiFailed & ~static_cast<uint32_t>(kDeviation), 0u) << o.m_sProblem;
    const auto* tess = dynamic_cast<const Qm3DTessData*>(model->GetTessellation());
    ASSERT_NE(tess, nullptr);
    QmBrepData& body = *model->GetBrepData();
    double largest = 0.0;
    for (uint32_t i = 0; i < body.CountFaces(); ++i) {
      QmFace* face = body.GetFace(i, nullptr, nullptr);
      ASSERT_TRUE(face != nullptr && face->GetSurface() != nullptr);
      QmTessDeviation deviation;
      ASSERT_EQ(QmMeasureTessDeviation(*tess, i, *face->GetSurface(), model->GetScale(), deviation), 0u);
      largest = std::max(largest, deviation.m_dLargest);
    }
    EXPECT_EQ(o.m_uiStatus, 0u) << printed;
    if (o.m_uiStatus == 0) {
      EXPECT_EQ(o.m_uiFailed, 0u) << o.m_sProblem;
      EXPECT_LE(largest, chord * (1.0 + 1e-6)) << "answered 0";
    } else {
      // "... faces up to <distance> from their surface"
      const size_t at = printed.find("up to ");
      ASSERT_NE(at, std::string::npos) << printed;
      const double reported = std::strtod(printed.c_str() + at + 6, nullptr);
      EXPECT_GT(largest, chord) << "answered " << o.m_uiStatus;
      EXPECT_NEAR(reported, largest, 0.1 * largest) << printed;
    }
  }
}

// The quadtree method's refinements add points to split at and drop the
// splits that would fold a piece over: the points of the dropped splits
// are not the mesh's, so every vertex of the sphere's mesh is a corner of
// one of its triangles.
TEST(BrepMeshMethods, QuadtreeSphereHasNoVertexOutsideItsTriangles) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  QmCstPtr<QmBrepModel> model;
  for (tesstest::NamedBody& b : tesstest::SampleBodies()) {
    QmBrepModel* made = nullptr;
    if (b.m_sName == "sphere" && b.m_pBody && QmBrepModel::Create(b.m_pBody.Get(), 0, made) == 0)
      model = QmCstPtr<QmBrepModel>(made);
  }
  ASSERT_TRUE(model);
  const Outcome o = MeshAndCheck(*model, kQuadtree, 0.01);
  ASSERT_EQ(o.m_uiStatus, 0u);
  const auto* tess = dynamic_cast<const Qm3DTessData*>(model->GetTessellation());
  ASSERT_TRUE(tess != nullptr && tess->GetCoordinatesHolder() != nullptr);
  const uint32_t vertices = tess->GetCoordinatesHolder()->m_aValues.GetCount() / 3;
  std::vector<uint8_t> referenced(vertices, 0);
  for (uint32_t i = 0; i < tess->GetNumberOfFaces(); ++i) {
    QmTArray<unsigned int> points, normals;
    ASSERT_EQ(tess->CollectFaceTriangles(i, points, normals, nullptr), 0u);
    for (uint32_t k = 0; k < points.GetCount(); ++k) {
      ASSERT_LT(points[k] / 3, vertices);
      referenced[points[k] / 3] = 1;
    }
  }
  uint32_t stray = 0;
  for (const uint8_t r : referenced) stray += r == 0 ? 1 : 0;
  EXPECT_EQ(stray, 0u) << "of " << vertices << " vertices";
}

}  // namespace

// The glyph patch of labels_text #3 folds over itself just before its
// nearly collapsed side u = 1, the fold crossing the side v = 0 and
// grazing u = 1 where it ends: the standard method meshes it with every
// triangle, not a sample, facing as the surface does, at the default chord
// height and from half to twice it.
TEST(BrepMeshMethods, StandardMeshOfTheFoldedGlyphFacesItsSurfaceEverywhere) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  QmBrepData* body = nullptr;
  for (tesstest::NamedBody& b : corpus.m_aBodies)
    if (b.m_sName == "labels_text.prc #3") body = b.m_pBody.Get();
  ASSERT_NE(body, nullptr);
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(body, 0, made), 0u);
  QmCstPtr<QmBrepModel> model(made);
  double chord = 0.0;
  for (const double factor : {1.0, 0.75, 0.5, 1.5, 2.0}) {
    SCOPED_TRACE("chord height x " + std::to_string(factor));
    model->m_pTessellation = nullptr;
    QmTessellationRequest request;
    request.m_oParameters.m_dChordHeight = factor * chord;
    ASSERT_EQ(model->TessellateBody(request, nullptr), 0u);
    if (chord == 0.0) chord = request.m_oParameters.m_dChordHeight;
    const auto* tess = dynamic_cast<const Qm3DTessData*>(model->GetTessellation());
    ASSERT_TRUE(tess != nullptr && tess->GetCoordinatesHolder() != nullptr);
    const float* xyz = tess->GetCoordinatesHolder()->m_aValues.GetData();
    QmTArray<unsigned int> points, normals;
    ASSERT_EQ(tess->CollectFaceTriangles(0, points, normals, nullptr), 0u);
    ASSERT_GT(points.GetCount(), 0u);
    const QmFace* face = body->GetFace(0, nullptr, nullptr);
    ASSERT_TRUE(face != nullptr && face->GetSurface() != nullptr);
    const double scale = model->GetScale();
    uint32_t against = 0;
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3)
      if (FacesAgainstSurface(*face->GetSurface(), Point(xyz, points[k]) * (1.0 / scale),
                              Point(xyz, points[k + 1]) * (1.0 / scale), Point(xyz, points[k + 2]) * (1.0 / scale),
                              face->GetSurfaceSense() == 0, request.m_oParameters.m_dChordHeight / scale))
        ++against;
    EXPECT_EQ(against, 0u) << "of " << points.GetCount() / 3 << " triangles";
  }
}


namespace {

// The glyph faces of labels_text.prc (one face each, without loops: the
// sides of the surface's domain bound it) and the sample trimmed patch by
// the iterative method's point insertion (0x80) and grid preset (0x1000)
// and by the quadtree, at the default request and at a quarter of its
// chord height, every triangle measured: a mesh answered 0 closes up by
// index along the face's own edges (no edge used other than once each way
// away from them), has no triangle without area nor one facing against the
// face's outside, and lies within the chord height; a mesh that is not so
// answers a status. Known faults are rows that must still fail.
struct GlyphRow {
  const char* m_sBody;
  uint32_t m_uiFlag;  // 0: the quadtree
  bool m_bQuarter;
  bool m_bMeets;  // the request is to be met: status 0 and a clean mesh
  const char* m_sKnownFault;  // null: no known fault
};

struct GlyphOutcome {
  uint32_t m_uiStatus = 0;
  uint32_t m_uiOpen = 0, m_uiFlat = 0, m_uiAgainst = 0;
  double m_dLargest = 0.0, m_dChord = 0.0, m_dSlack = 0.0;
  bool Clean() const {
    return m_uiOpen == 0 && m_uiFlat == 0 && m_uiAgainst == 0 && m_dLargest <= 1.01 * m_dChord + m_dSlack;
  }
  std::string Text() const {
    return "status " + std::to_string(m_uiStatus) + ", " + std::to_string(m_uiOpen) + " open edges inside, " +
           std::to_string(m_uiFlat) + " without area, " + std::to_string(m_uiAgainst) + " facing in, largest " +
           std::to_string(m_dLargest) + " at chord " + std::to_string(m_dChord);
  }
};

// chord 0: the default request.
GlyphOutcome MeshGlyph(QmBrepModel& model, uint32_t flag, double chord) {
  GlyphOutcome o;
  QmTessellationRequest request;
  QmGraphicParameters& p = request.m_oParameters;
  p.m_dChordHeight = chord;
  model.m_pTessellation = nullptr;
  if (flag == 0) {
    if (chord == 0.0) {
      QmgBox box;
      model.ComputeBoundingBox(box, 1);
      p.SetChordFromBox(box);
    }
    o.m_uiStatus = kernel::tessellation::quadtreetessellation::TessellateBrepModelByQuadTree(model, p);
  } else {
    p.m_uiFlags |= flag;
    o.m_uiStatus = model.TessellateBody(request, nullptr);
  }
  o.m_dChord = p.m_dChordHeight;
  const auto* tess = dynamic_cast<const Qm3DTessData*>(model.GetTessellation());
  QmBrepData* body = model.GetBrepData();
  if (tess == nullptr || body == nullptr || tess->GetCoordinatesHolder() == nullptr) {
    o.m_uiOpen = 1;
    return o;
  }
  const std::vector<uint8_t> orientations = FaceOrientations(*body);
  const QmTArray<float>& values = tess->GetCoordinatesHolder()->m_aValues;
  const float* xyz = values.GetData();
  QmgBox box;
  for (uint32_t i = 0; i + 2 < values.GetCount(); i += 3) box.Extend(Point(xyz, i));
  const double slack = box.IsValid() ? 1e-6 * std::sqrt((box.m_max - box.m_min).SquaredLength()) : 0.0;
  o.m_dSlack = slack;
  const double scale = model.GetScale();
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    const QmFace* face = body->GetFace(i, nullptr, nullptr);
    QmTArray<unsigned int> points, normals;
    if (face == nullptr || face->GetSurface() == nullptr || tess->CollectFaceTriangles(i, points, normals, nullptr) != 0)
      continue;
    o.m_uiOpen += OpenEdgesInsideFace(*tess, i, *face, points, scale, o.m_dChord, slack);
    const bool reversed = (face->GetSurfaceSense() == 0) != (i < orientations.size() && orientations[i] == 0);
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
      const QmgVector3d a = Point(xyz, points[k]), b = Point(xyz, points[k + 1]), c = Point(xyz, points[k + 2]);
      const double longest = std::max({(b - a).SquaredLength(), (c - b).SquaredLength(), (a - c).SquaredLength()});
      if (points[k] == points[k + 1] || points[k + 1] == points[k + 2] || points[k] == points[k + 2] ||
          !((b - a).Cross(c - a).SquaredLength() > 1e-14 * longest * longest))
        ++o.m_uiFlat;
      else if (FacesAgainstSurface(*face->GetSurface(), a * (1.0 / scale), b * (1.0 / scale), c * (1.0 / scale),
                                   reversed, o.m_dChord / scale))
        ++o.m_uiAgainst;
    }
    QmTessDeviation deviation;
    if (QmMeasureTessDeviation(*tess, i, *face->GetSurface(), scale, deviation) == 0)
      o.m_dLargest = std::max(o.m_dLargest, deviation.m_dLargest);
  }
  return o;
}

}  // namespace

TEST(BrepMeshMethods, GlyphFacesAndTheTrimmedPatchAreCleanOrAnswerAStatus) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  const GlyphRow rows[] = {
#include "GlyphMeshRows.inc"
  };
  tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  std::map<std::string, QmCstPtr<QmBrepModel>> models;
  for (tesstest::NamedBody& b : corpus.m_aBodies) {
    QmBrepModel* made = nullptr;
    if (b.m_sName.rfind("labels_text.prc #", 0) == 0 && QmBrepModel::Create(b.m_pBody.Get(), 0, made) == 0)
      models[b.m_sName] = QmCstPtr<QmBrepModel>(made);
  }
  {
    QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
    QmBrepModel* made = nullptr;
    ASSERT_TRUE(patch && QmBrepModel::Create(patch.Get(), 0, made) == 0);
    models["sample trimmed patch"] = QmCstPtr<QmBrepModel>(made);
  }
  std::map<std::pair<std::string, uint32_t>, double> defaultChord;
  for (const GlyphRow& row : rows) {
    SCOPED_TRACE(std::string(row.m_sBody) + " by flag " + std::to_string(row.m_uiFlag) +
                 (row.m_bQuarter ? " at a quarter chord" : " at the default request"));
    const auto found = models.find(row.m_sBody);
    ASSERT_NE(found, models.end());
    QmBrepModel& model = *found->second;
    double chord = 0.0;
    if (row.m_bQuarter) {
      auto& known = defaultChord[{row.m_sBody, row.m_uiFlag}];
      if (known == 0.0) known = MeshGlyph(model, row.m_uiFlag, 0.0).m_dChord;
      chord = 0.25 * known;
    }
    testing::internal::CaptureStderr();
    const GlyphOutcome o = MeshGlyph(model, row.m_uiFlag, chord);
    testing::internal::GetCapturedStderr();
    if (!row.m_bQuarter) defaultChord[{row.m_sBody, row.m_uiFlag}] = o.m_dChord;
    const bool broken = row.m_bMeets ? (o.m_uiStatus != 0 || !o.Clean()) : (o.m_uiStatus == 0 && !o.Clean());
    if (row.m_sKnownFault == nullptr)
      EXPECT_FALSE(broken) << o.Text();
    else
      EXPECT_TRUE(broken) << "row no longer needed (" << row.m_sKnownFault << "): " << o.Text();
  }
}
