#include "tessellation/iterativetessellation/IterativeFaceGrid.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/iterativetessellation/IterativeDebugEvent.h"
#include "tessellation/iterativetessellation/IterativeFlatTriangleDeviation.h"
#include "tessellation/iterativetessellation/IterativeFoldChain.h"
#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "tessellation/iterativetessellation/IterativeSegmentDistance.h"
#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"

void IterativeFaceGrid::Start(const double low[2], const double high[2], const QmgVector3d corners[4]) {
  m_built = true;
  for (int d = 0; d < 2; ++d) {
    m_low[d] = low[d], m_high[d] = high[d];
    m_values[d] = {low[d], high[d]};
  }
  m_nodes.clear();
  m_nodes[{low[0], low[1]}] = {corners[0], 2};
  m_nodes[{low[0], high[1]}] = {corners[1], 2};
  m_nodes[{high[0], low[1]}] = {corners[2], 2};
  m_nodes[{high[0], high[1]}] = {corners[3], 2};
}

bool IterativeFaceGrid::AddLine(int direction, double value, const std::vector<IterativeGridNode>& nodes) {
  const int d = direction & 1;
  if (!(value >= m_low[d] && value <= m_high[d]) || m_values[d].count(value) != 0) return false;
  if (nodes.size() != m_values[1 - d].size()) return false;
  size_t k = 0;
  for (const double w : m_values[1 - d]) m_nodes[d == 0 ? std::pair{value, w} : std::pair{w, value}] = nodes[k++];
  m_values[d].insert(value);
  return true;
}

IterativeGridNode* IterativeFaceGrid::Node(double u, double v) {
  const auto it = m_nodes.find({u, v});
  return it == m_nodes.end() ? nullptr : &it->second;
}

const IterativeGridNode* IterativeFaceGrid::Node(double u, double v) const {
  const auto it = m_nodes.find({u, v});
  return it == m_nodes.end() ? nullptr : &it->second;
}

bool IterativeFaceGrid::FindCell(double u, double v, double cell[4]) const {
  const double at[2] = {u, v};
  for (int d = 0; d < 2; ++d) {
    const std::set<double>& s = m_values[d];
    if (s.size() < 2) return false;
    auto it = s.lower_bound(at[d]);
    if (it == s.end()) return false;
    if (it == s.begin()) ++it;
    cell[d] = *std::prev(it);
    cell[d + 2] = *it;
  }
  return true;
}

namespace {

constexpr uint32_t kMaxSplitIterations = 100000;
constexpr int kMaxCriteriaRounds = 30;
constexpr double kEval = 5e-9;

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The angle between two vectors; false when one of them has no length.
bool Angle(const QmgVector3d& a, const QmgVector3d& b, double& angle) {
  const double la = a.SquaredLength(), lb = b.SquaredLength();
  if (!(la >= 1e-24) || !(lb >= 1e-24)) return false;
  angle = std::acos(std::clamp(a.Dot(b) / std::sqrt(la * lb), -1.0, 1.0));
  return true;
}

// A line's node whose point the caller already has: the one at `other` on
// the other direction.
struct KnownNode {
  double other = 0.0;
  QmgVector3d point;
};

class GridRun {
 public:
  GridRun(const IterativeGridFace& face, IterativeFaceGrid& grid)
      : f(face), g(grid), c(*face.context), mesh(*face.mesh), s(*face.surface) {
    t = c.chordHeight / 1.1;
    near = std::max(t, c.bodyTolerance);
    angle = c.angleRadians;
    maxLength = c.options.MaxGridSegmentLength;
  }

  uint32_t Build();
  uint32_t InsertKeptNodes();
  bool BoundReached() const { return m_boundReached; }

 private:
  bool Eval(double u, double v, QmgVector3d& p) const {
    return s.EvaluatePoint(QmgVector2d(u, v), &p) == 0 && std::isfinite(p.m_dX) && std::isfinite(p.m_dY) &&
           std::isfinite(p.m_dZ);
  }
  static double U(int d, double value, double other) { return d == 0 ? value : other; }
  static double V(int d, double value, double other) { return d == 0 ? other : value; }
  const IterativeGridNode& NodeAt(int d, double value, double other) const {
    static const IterativeGridNode none;
    const IterativeGridNode* n = g.Node(U(d, value, other), V(d, value, other));
    return n != nullptr ? *n : none;
  }
  // A stretch of a line between two values and its points there.
  struct Piece {
    double a = 0.0, b = 0.0;
    QmgVector3d A, B;
  };
  // The stretch between the nodes at a and b (points A and B) on the line
  // of direction d at w, as the criteria measure it: whole, or cut where
  // it meets the fold, whose point ends both pieces (the surface turns
  // over there, and nothing measured across it can be met). The number of
  // pieces; none where the fold's point cannot be evaluated.
  int Pieces(int d, double a, double b, double w, const QmgVector3d& A, const QmgVector3d& B, Piece (&out)[2]) const {
    double at = 0.0;
    if (f.fold.empty() ||
        !CrossesIterativeFold(f.fold, QmgVector2d(U(d, a, w), V(d, a, w)), QmgVector2d(U(d, b, w), V(d, b, w)), &at)) {
      out[0] = {a, b, A, B};
      return 1;
    }
    const double x = a + at * (b - a);
    QmgVector3d F;
    if (!(x > a && x < b) || !Eval(U(d, x, w), V(d, x, w), F)) return 0;
    out[0] = {a, x, A, F};
    out[1] = {x, b, F, B};
    return 2;
  }
  bool CanAdd(int d) const { return g.NodeCount() + g.Values(1 - d).size() <= kIterativeMaxGridNodes; }
  uint8_t InsertNode(double u, double v, const QmgVector3d& point);
  void InsertPoleVertex(int d, double value);
  void InsertPoleVertices(int d, const std::vector<double>& values, size_t lo, size_t hi, int depth);
  // 0 with `added` telling whether the line is new; a status when a node
  // cannot be evaluated.
  uint32_t InsertLine(int d, double value, const KnownNode* known, bool& added);
  uint32_t AddLineOnly(int d, double value);
  uint32_t InsertValues(const std::set<double> values[2]);
  void CollectDistanceSplits(std::set<double> out[2]) const;
  void CollectAngleSplits(std::set<double> out[2]) const;
  void CollectLengthSplits(std::set<double> out[2]) const;
  double Deviation(int triangle) const;
  double NormalAngleWithNeighbours(int triangle) const;
  QmgVector3d TriangleNormal(const IterativeMeshTriangle& T) const;
  uint32_t SplitLoop(bool& split);
  // 0 with `split` set when a line went in; `split` clear when the cell
  // under the triangle cannot be split.
  uint32_t SplitUnder(int triangle, bool& split);

  const IterativeGridFace& f;
  IterativeFaceGrid& g;
  IterativeTessContext& c;
  IterativeFaceMesh& mesh;
  const QmgSurface& s;
  // The chord tolerance, which the splits are held to.
  double t = 0.0;
  // How near a node may come to a mesh point or a loop segment: the points
  // of the boundary are no more accurate than the body's tolerance.
  double near = 0.0;
  double angle = 0.0;
  double maxLength = -1.0;
  // Deviation of each triangle, valid while the triangle's change stamp
  // equals the one it was measured at.
  std::vector<double> m_deviation;
  std::vector<uint32_t> m_measuredAt;
  std::vector<uint8_t> m_measured;
  // Triangles whose cell cannot be split, while they stay unchanged.
  std::vector<uint8_t> m_excluded;
  std::vector<uint32_t> m_excludedAt;
  // The previous split, against splitting one triangle the same way twice.
  uint32_t m_lastCorners[3] = {0, 0, 0};
  bool m_haveLast = false;
  bool m_lastV = false, m_lastUCross = false, m_lastVCross = false;
  // A bound stopped the refinement with lines still to add.
  bool m_boundReached = false;
};

uint8_t GridRun::InsertNode(double u, double v, const QmgVector3d& point) {
  if (mesh.Vertices().size() >= kIterativeMaxFacePoints) return 1;
  IterativeMeshVertex vertex;
  vertex.u = u, vertex.v = v, vertex.x = u * f.speed[0], vertex.y = v * f.speed[1];
  // A node within the nearness of a corner of its triangle or of a loop
  // segment of it would only make a sliver: it stays out of the mesh.
  const int at = mesh.LocateTriangle(vertex.x, vertex.y);
  if (at < 0) return 1;
  const IterativeMeshTriangle& T = mesh.Triangles()[static_cast<size_t>(at)];
  if (!T.inside) return 1;
  const auto& verts = mesh.Vertices();
  for (int k = 0; k < 3; ++k) {
    const QmgVector3d& corner = c.points[verts[static_cast<size_t>(T.v[k])].point];
    if (Distance(point, corner) < near) return 1;
    if (T.c[k]) {
      const QmgVector3d& a = c.points[verts[static_cast<size_t>(T.v[(k + 1) % 3])].point];
      const QmgVector3d& b = c.points[verts[static_cast<size_t>(T.v[(k + 2) % 3])].point];
      if (IterativeSegmentDistance(point, a, b) < near) return 1;
    }
  }
  vertex.point = static_cast<uint32_t>(c.points.size());
  mesh.NextPass();
  if (mesh.InsertInside(vertex, -1) < 0) return 1;
  c.AddPoint(point);
  return 0;
}

// A line of direction d at the value ends on each pole side across it. A
// pole is one 3D point, but in the parameter plane its row runs along the
// side, and a triangle from the pole to two points of different rows keeps
// its orientation in space only when its pole vertex lies, along the row,
// between the other two. Without a pole vertex beneath each line the first
// rows fan to a pole vertex far along the row, and a triangle that reaches
// past the first row to the second turns over, or measures its chord along
// the wrong meridian. The row's constraint edge under the line is split at
// the line (the new vertex is the pole's point again); a split refused
// (too near an end of the edge) leaves the row as it was.
void GridRun::InsertPoleVertex(int d, double value) {
  if (mesh.Vertices().size() >= kIterativeMaxFacePoints) return;
  for (const auto& [fixed, x] : f.poleSides) {
    if (fixed != 1 - d) continue;
    IterativeMeshVertex vertex;
    vertex.u = U(d, value, x), vertex.v = V(d, value, x);
    vertex.x = vertex.u * f.speed[0], vertex.y = vertex.v * f.speed[1];
    const int at = mesh.LocateTriangle(vertex.x, vertex.y);
    if (at < 0) continue;
    const IterativeMeshTriangle& T = mesh.Triangles()[static_cast<size_t>(at)];
    const auto& verts = mesh.Vertices();
    const double eps = 1e-9 * std::max(1.0, f.high[fixed] - f.low[fixed]);
    for (int k = 0; k < 3; ++k) {
      const int a = T.v[(k + 1) % 3], b = T.v[(k + 2) % 3];
      if (!T.c[k] || mesh.IsSuperVertex(a) || mesh.IsSuperVertex(b)) continue;
      const IterativeMeshVertex& A = verts[static_cast<size_t>(a)];
      const IterativeMeshVertex& B = verts[static_cast<size_t>(b)];
      const double fa = fixed == 0 ? A.u : A.v, fb = fixed == 0 ? B.u : B.v;
      const double la = d == 0 ? A.u : A.v, lb = d == 0 ? B.u : B.v;
      if (std::fabs(fa - x) > eps || std::fabs(fb - x) > eps || A.point != B.point) continue;
      if (!(value > std::min(la, lb) && value < std::max(la, lb))) continue;
      vertex.point = A.point;
      mesh.SplitConstraint(a, b, vertex);
      break;
    }
  }
}

// The pole vertices beneath the lines values[lo, hi) of direction d, the
// line nearest the middle of the range first, so that each split falls
// well inside the row's edge it splits.
void GridRun::InsertPoleVertices(int d, const std::vector<double>& values, size_t lo, size_t hi, int depth) {
  if (lo >= hi || depth > 64) return;
  const size_t mid = lo + (hi - lo) / 2;
  InsertPoleVertex(d, values[mid]);
  InsertPoleVertices(d, values, lo, mid, depth + 1);
  InsertPoleVertices(d, values, mid + 1, hi, depth + 1);
}

uint32_t GridRun::InsertLine(int d, double value, const KnownNode* known, bool& added) {
  added = false;
  if (!(value > g.Low(d) && value < g.High(d)) || g.Values(d).count(value) != 0) return 0;
  if (!CanAdd(d) || mesh.Vertices().size() >= kIterativeMaxFacePoints) {
    m_boundReached = true;
    return 0;
  }
  const std::vector<double> others(g.Values(1 - d).begin(), g.Values(1 - d).end());
  std::vector<IterativeGridNode> nodes(others.size());
  for (size_t k = 0; k < others.size(); ++k) {
    IterativeGridNode& node = nodes[k];
    const double w = others[k];
    if (known != nullptr && known->other == w) node.point = known->point;
    else if (!Eval(U(d, value, w), V(d, value, w), node.point)) return 200;
    const bool end = !f.periodic[1 - d] && (k == 0 || k + 1 == others.size());
    node.state = end ? 1 : InsertNode(U(d, value, w), V(d, value, w), node.point);
  }
  added = g.AddLine(d, value, nodes);
  if (added) InsertPoleVertex(d, value);
  return 0;
}

uint32_t GridRun::AddLineOnly(int d, double value) {
  if (!(value > g.Low(d) && value < g.High(d)) || g.Values(d).count(value) != 0 || !CanAdd(d)) return 0;
  std::vector<IterativeGridNode> nodes;
  for (const double w : g.Values(1 - d)) {
    IterativeGridNode node;
    if (!Eval(U(d, value, w), V(d, value, w), node.point)) return 200;
    node.state = 1;
    nodes.push_back(node);
  }
  g.AddLine(d, value, nodes);
  return 0;
}

uint32_t GridRun::InsertValues(const std::set<double> values[2]) {
  for (int d = 0; d < 2; ++d)
    for (const double value : values[d]) {
      bool added = false;
      if (const uint32_t status = InsertLine(d, value, nullptr, added); status != 0) return status;
    }
  return 0;
}

// Along each line of the other direction, every pair of consecutive nodes
// (not both outside or unclassified) whose surface midpoint lies farther
// than t from their chord.
void GridRun::CollectDistanceSplits(std::set<double> out[2]) const {
  const double t2 = t * t;
  for (int d = 0; d < 2; ++d) {
    const std::set<double>& along = g.Values(d);
    for (const double w : g.Values(1 - d)) {
      for (auto a = along.begin(), b = std::next(a); b != along.end(); ++a, ++b) {
        const IterativeGridNode& A = NodeAt(d, *a, w);
        const IterativeGridNode& B = NodeAt(d, *b, w);
        if (A.state != 0 && B.state != 0) continue;
        Piece pieces[2];
        const int count = Pieces(d, *a, *b, w, A.point, B.point, pieces);
        for (int i = 0; i < count; ++i) {
          const Piece& piece = pieces[i];
          const double m = 0.5 * (piece.a + piece.b);
          QmgVector3d P;
          if (!Eval(U(d, m, w), V(d, m, w), P)) continue;
          const QmgVector3d ab = piece.B - piece.A, ap = P - piece.A;
          const double ap2 = ap.SquaredLength(), ab2 = ab.SquaredLength();
          if (ap2 <= t2) continue;
          if (ap2 <= ab2 && ab2 != 0.0 && ap2 - ap.Dot(ab) * ap.Dot(ab) / ab2 <= t2) continue;
          out[d].insert(m);
        }
      }
    }
  }
}

// The turning angle along the lines: with only the two boundary values,
// the turn at the surface midpoint; else the turn at every inside node.
void GridRun::CollectAngleSplits(std::set<double> out[2]) const {
  // The turn at the surface midpoint of a piece.
  const auto turnsAtMiddle = [&](int d, double w, const Piece& piece) {
    const double m = 0.5 * (piece.a + piece.b);
    QmgVector3d M;
    double turn = 0.0;
    return Eval(U(d, m, w), V(d, m, w), M) && Angle(M - piece.A, piece.B - M, turn) && turn > angle;
  };
  for (int d = 0; d < 2; ++d) {
    const std::vector<double> along(g.Values(d).begin(), g.Values(d).end());
    for (const double w : g.Values(1 - d)) {
      if (along.size() == 2) {
        Piece pieces[2];
        const int count = Pieces(d, along[0], along[1], w, NodeAt(d, along[0], w).point,
                                 NodeAt(d, along[1], w).point, pieces);
        for (int i = 0; i < count; ++i)
          if (turnsAtMiddle(d, w, pieces[i])) out[d].insert(0.5 * (pieces[i].a + pieces[i].b));
        continue;
      }
      for (size_t k = 1; k + 1 < along.size(); ++k) {
        const IterativeGridNode& B = NodeAt(d, along[k], w);
        if (B.state != 0) continue;
        // The neighbours on each side, or the fold where it comes between.
        Piece before[2], after[2];
        const int nb = Pieces(d, along[k - 1], along[k], w, NodeAt(d, along[k - 1], w).point, B.point, before);
        const int na = Pieces(d, along[k], along[k + 1], w, B.point, NodeAt(d, along[k + 1], w).point, after);
        if (nb == 0 || na == 0) continue;
        const Piece& in = before[nb - 1];
        const Piece& on = after[0];
        double turn = 0.0;
        if (Angle(B.point - in.A, on.B - B.point, turn) && turn > angle) {
          out[d].insert(0.5 * (in.a + in.b));
          out[d].insert(0.5 * (on.a + on.b));
        }
      }
    }
  }
}

// Segments longer than the limit; a periodic direction with only its two
// boundary lines (one and the same seam) gets its middle line first.
void GridRun::CollectLengthSplits(std::set<double> out[2]) const {
  for (int d = 0; d < 2; ++d) {
    const std::set<double>& along = g.Values(d);
    if (f.periodic[d] && along.size() == 2) {
      out[d].insert(0.5 * (g.Low(d) + g.High(d)));
      continue;
    }
    for (const double w : g.Values(1 - d))
      for (auto a = along.begin(), b = std::next(a); b != along.end(); ++a, ++b) {
        const IterativeGridNode& A = NodeAt(d, *a, w);
        const IterativeGridNode& B = NodeAt(d, *b, w);
        if (A.state != 0 && B.state != 0) continue;
        Piece pieces[2];
        const int count = Pieces(d, *a, *b, w, A.point, B.point, pieces);
        for (int i = 0; i < count; ++i)
          if (Distance(pieces[i].A, pieces[i].B) > maxLength) out[d].insert(0.5 * (pieces[i].a + pieces[i].b));
      }
  }
}

// The chord deviation of a triangle, against the flat triangle (see
// IterativeFlatTriangleDeviation).
double GridRun::Deviation(int triangle) const {
  return IterativeFlatTriangleDeviation(mesh.Triangles()[static_cast<size_t>(triangle)], mesh.Vertices(), c.points,
                                        [this](double u, double v, QmgVector3d& p) { return Eval(u, v, p); });
}

QmgVector3d GridRun::TriangleNormal(const IterativeMeshTriangle& T) const {
  const auto& verts = mesh.Vertices();
  const QmgVector3d& A = c.points[verts[static_cast<size_t>(T.v[0])].point];
  const QmgVector3d& B = c.points[verts[static_cast<size_t>(T.v[1])].point];
  const QmgVector3d& C = c.points[verts[static_cast<size_t>(T.v[2])].point];
  return (B - A).Cross(C - A);
}

double GridRun::NormalAngleWithNeighbours(int triangle) const {
  const auto& tris = mesh.Triangles();
  const IterativeMeshTriangle& T = tris[static_cast<size_t>(triangle)];
  const QmgVector3d n = TriangleNormal(T);
  double largest = -1.0;
  for (int k = 0; k < 3; ++k) {
    if (T.n[k] < 0 || (T.c[k] && !f.fold.empty())) continue;
    const IterativeMeshTriangle& O = tris[static_cast<size_t>(T.n[k])];
    double a = 0.0;
    if (O.alive && O.inside && Angle(n, TriangleNormal(O), a)) largest = std::max(largest, a);
  }
  return largest;
}

uint32_t GridRun::SplitUnder(int triangle, bool& split) {
  split = false;
  const IterativeMeshTriangle& T = mesh.Triangles()[static_cast<size_t>(triangle)];
  const auto& verts = mesh.Vertices();
  double box[4] = {1e300, 1e300, -1e300, -1e300};
  uint32_t corners[3];
  for (int k = 0; k < 3; ++k) {
    const IterativeMeshVertex& v = verts[static_cast<size_t>(T.v[k])];
    box[0] = std::min(box[0], v.u), box[1] = std::min(box[1], v.v);
    box[2] = std::max(box[2], v.u), box[3] = std::max(box[3], v.v);
    corners[k] = v.point;
  }
  std::sort(corners, corners + 3);
  const double cu = std::clamp(0.5 * (box[0] + box[2]), f.low[0], f.high[0]);
  const double cv = std::clamp(0.5 * (box[1] + box[3]), f.low[1], f.high[1]);
  double cell[4];
  if (!g.FindCell(cu, cv, cell)) return 0;
  const double u0 = cell[0], v0 = cell[1], u1 = cell[2], v1 = cell[3];
  // The nearest side of each direction and the surface at its middle.
  const double uSide = std::fabs(cu - u1) >= std::fabs(cu - u0) ? u0 : u1;
  const double vSide = std::fabs(cv - v1) >= std::fabs(cv - v0) ? v0 : v1;
  const double vMid = 0.5 * (v0 + v1), uMid = 0.5 * (u0 + u1);
  QmgVector3d P1, P2;
  if (!Eval(uSide, vMid, P1) || !Eval(uMid, vSide, P2)) return 200;
  const auto point = [&](double u, double v) { return NodeAt(0, u, v).point; };
  const double d1 = IterativeSegmentDistance(P1, point(uSide, v0), point(uSide, v1));
  const double d2 = IterativeSegmentDistance(P2, point(u0, vSide), point(u1, vSide));
  bool preferV = d1 > d2;
  // Does the line through the nearest side already cross the triangle?
  const auto crosses = [&](int d, double value) {
    const double lo = box[d], hi = box[d + 2], mid = 0.5 * (lo + hi), half = 0.45 * (hi - lo);
    if (f.periodic[d]) {
      const double period = f.high[d] - f.low[d];
      if (period > 0.0) value += std::round((mid - value) / period) * period;
    }
    return value > mid - half && value < mid + half;
  };
  const bool uCross = crosses(0, uSide), vCross = crosses(1, vSide);
  if (!preferV && uCross) preferV = true;
  else if (preferV && vCross && !uCross) preferV = false;
  const bool same = m_haveLast && std::equal(corners, corners + 3, m_lastCorners);
  if (same && preferV == m_lastV) {
    if (preferV) {
      if (m_lastVCross) preferV = false;
      if (m_lastUCross) preferV = true;
    } else if (m_lastUCross) {
      preferV = true;
    }
  }
  // A cell side shorter than the nearness is not split (the line's nodes
  // would fall within the nearness of the cell's corners, and stay out of
  // the mesh while the line goes on across the face), except the seam of
  // a periodic direction that has no inner line yet.
  const double left = Distance(point(u0, v0), point(u0, v1)), right = Distance(point(u1, v0), point(u1, v1));
  const double bottom = Distance(point(u0, v0), point(u1, v0)), top = Distance(point(u0, v1), point(u1, v1));
  const bool vPossible = left >= near || right >= near || (f.periodic[1] && g.Values(1).size() == 2);
  const bool uPossible = bottom >= near || top >= near || (f.periodic[0] && g.Values(0).size() == 2);
  int direction = -1;
  if (preferV && vPossible) direction = 1;
  else if (uPossible) direction = 0;
  else if (vPossible && !preferV) direction = 1;
  if (direction < 0) {
    RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_GRID_FACE_TO_MUCH_SPLIT");
    return 0;
  }
  const KnownNode known = direction == 1 ? KnownNode{uSide, P1} : KnownNode{vSide, P2};
  if (const uint32_t status = InsertLine(direction, direction == 1 ? vMid : uMid, &known, split); status != 0)
    return status;
  if (split) {
    std::copy(corners, corners + 3, m_lastCorners);
    m_haveLast = true;
    m_lastV = direction == 1, m_lastUCross = uCross, m_lastVCross = vCross;
  }
  return 0;
}

uint32_t GridRun::SplitLoop(bool& splitAny) {
  splitAny = false;
  const bool triangleAngle = c.options.GridTriangleAngleCriteria;
  uint32_t iteration = 0;
  for (; iteration < kMaxSplitIterations; ++iteration) {
    const auto& tris = mesh.Triangles();
    m_deviation.resize(tris.size(), 0.0);
    m_measuredAt.resize(tris.size(), 0);
    m_measured.resize(tris.size(), 0);
    m_excluded.resize(tris.size(), 0);
    m_excludedAt.resize(tris.size(), 0);
    // The triangles beyond the chord tolerance, worst first, then (with
    // the triangle angle criterion) those turning from a neighbour by
    // more than the angle, most first.
    std::vector<std::pair<double, int>> byDeviation, byAngle;
    for (size_t i = 0; i < tris.size(); ++i) {
      const IterativeMeshTriangle& T = tris[i];
      if (!T.alive || !T.inside) continue;
      if (m_excluded[i] && m_excludedAt[i] == T.pass) continue;
      m_excluded[i] = 0;
      if (!m_measured[i] || m_measuredAt[i] != T.pass) {
        m_deviation[i] = Deviation(static_cast<int>(i));
        m_measuredAt[i] = T.pass, m_measured[i] = 1;
      }
      if (m_deviation[i] >= t) byDeviation.emplace_back(m_deviation[i], static_cast<int>(i));
      if (triangleAngle) {
        const double a = NormalAngleWithNeighbours(static_cast<int>(i));
        if (a > angle) byAngle.emplace_back(a, static_cast<int>(i));
      }
    }
    const auto worstFirst = [](const std::pair<double, int>& x, const std::pair<double, int>& y) {
      return x.first != y.first ? x.first > y.first : x.second < y.second;
    };
    std::sort(byDeviation.begin(), byDeviation.end(), worstFirst);
    std::sort(byAngle.begin(), byAngle.end(), worstFirst);
    // Worst first; after a line went in, the next ones that it left
    // unchanged are split in the same round (one scan of the mesh for many
    // lines). A triangle changed by a line waits for the next round.
    bool split = false;
    const uint32_t roundStart = mesh.Pass();
    for (const auto* list : {&byDeviation, &byAngle}) {
      for (const auto& [value, triangle] : *list) {
        const size_t i = static_cast<size_t>(triangle);
        if (i >= tris.size() || !tris[i].alive || tris[i].pass > roundStart) continue;
        if (m_excluded[i] && m_excludedAt[i] == tris[i].pass) continue;
        bool made = false;
        if (const uint32_t status = SplitUnder(triangle, made); status != 0) return status;
        if (made) {
          split = true;
          if (mesh.Vertices().size() >= kIterativeMaxFacePoints) break;
          continue;
        }
        // The cell under it cannot be split further: the triangle stays as
        // it is (until a later line changes it) and the others go on being
        // refined.
        m_excluded[i] = 1, m_excludedAt[i] = tris[i].pass;
      }
      if (split) break;
    }
    if (!split) {
      if (!(maxLength > 0.0)) break;
      int direction = -1;
      double value = 0.0;
      for (int d = 0; d < 2 && direction < 0; ++d)
        if (f.periodic[d] && g.Values(d).size() == 2) direction = d, value = 0.5 * (f.low[d] + f.high[d]);
      if (direction < 0) {
        // The longest cell side under a triangle, against the limit.
        double longest[2] = {0.0, 0.0}, at[2] = {0.0, 0.0};
        const auto& verts = mesh.Vertices();
        for (const IterativeMeshTriangle& T : tris) {
          if (!T.alive || !T.inside) continue;
          double cu = 0.0, cv = 0.0;
          for (int k = 0; k < 3; ++k) {
            cu += verts[static_cast<size_t>(T.v[k])].u / 3.0;
            cv += verts[static_cast<size_t>(T.v[k])].v / 3.0;
          }
          double cell[4];
          if (!g.FindCell(std::clamp(cu, f.low[0], f.high[0]), std::clamp(cv, f.low[1], f.high[1]), cell)) continue;
          const auto point = [&](double u, double v) { return NodeAt(0, u, v).point; };
          const double uExtent = std::max(Distance(point(cell[0], cell[1]), point(cell[2], cell[1])),
                                          Distance(point(cell[0], cell[3]), point(cell[2], cell[3])));
          const double vExtent = std::max(Distance(point(cell[0], cell[1]), point(cell[0], cell[3])),
                                          Distance(point(cell[2], cell[1]), point(cell[2], cell[3])));
          if (uExtent > longest[0]) longest[0] = uExtent, at[0] = 0.5 * (cell[0] + cell[2]);
          if (vExtent > longest[1]) longest[1] = vExtent, at[1] = 0.5 * (cell[1] + cell[3]);
        }
        if (longest[0] > maxLength) direction = 0, value = at[0];
        else if (longest[1] > maxLength) direction = 1, value = at[1];
      }
      if (direction < 0) break;
      if (const uint32_t status = InsertLine(direction, value, nullptr, split); status != 0) return status;
      if (!split) break;
    }
    splitAny = true;
    if (mesh.Vertices().size() >= kIterativeMaxFacePoints) {
      m_boundReached = true;
      break;
    }
  }
  if (iteration == kMaxSplitIterations) m_boundReached = true;
  return 0;
}

uint32_t GridRun::Build() {
  QmgVector3d corners[4];
  if (!Eval(f.low[0], f.low[1], corners[0]) || !Eval(f.low[0], f.high[1], corners[1]) ||
      !Eval(f.high[0], f.low[1], corners[2]) || !Eval(f.high[0], f.high[1], corners[3]))
    return 200;
  g.Start(f.low, f.high, corners);
  // Lines along the box of the loops where it is narrower than the window.
  double loops[4] = {1e300, 1e300, -1e300, -1e300};
  const auto& verts = mesh.Vertices();
  for (size_t i = 3; i < verts.size(); ++i) {
    loops[0] = std::min(loops[0], verts[i].u), loops[1] = std::min(loops[1], verts[i].v);
    loops[2] = std::max(loops[2], verts[i].u), loops[3] = std::max(loops[3], verts[i].v);
  }
  if (loops[0] <= loops[2] && loops[1] <= loops[3])
    for (const int d : {0, 1})
      for (const double value : {loops[d], loops[d + 2]})
        if (const uint32_t status = AddLineOnly(d, value); status != 0) return status;

  for (int pass = 0; pass < 2; ++pass) {
    const struct {
      bool on;
      void (GridRun::*collect)(std::set<double>*) const;
    } criteria[] = {{c.options.GridDistanceCriteria, &GridRun::CollectDistanceSplits},
                    {c.options.GridAngleCriteria, &GridRun::CollectAngleSplits},
                    {maxLength > 0.0, &GridRun::CollectLengthSplits}};
    for (const auto& criterion : criteria) {
      if (!criterion.on) continue;
      for (int round = 0; round <= kMaxCriteriaRounds; ++round) {
        std::set<double> values[2];
        (this->*criterion.collect)(values);
        // Values already present are no news.
        for (int d = 0; d < 2; ++d)
          for (auto it = values[d].begin(); it != values[d].end();)
            it = g.Values(d).count(*it) != 0 ? values[d].erase(it) : std::next(it);
        if (values[0].empty() && values[1].empty()) break;
        if (round == kMaxCriteriaRounds) {
          m_boundReached = true;
          break;
        }
        const size_t before = g.NodeCount();
        if (const uint32_t status = InsertValues(values); status != 0) return status;
        if (g.NodeCount() == before) break;
      }
    }
    bool split = false;
    if (const uint32_t status = SplitLoop(split); status != 0) return status;
    if (!split) break;
  }
  return 0;
}

uint32_t GridRun::InsertKeptNodes() {
  for (int d = 0; d < 2; ++d) {
    const std::vector<double> values(g.Values(d).begin(), g.Values(d).end());
    InsertPoleVertices(d, values, 0, values.size(), 0);
  }
  for (const double u : g.Values(0))
    for (const double v : g.Values(1)) {
      IterativeGridNode* node = g.Node(u, v);
      if (node != nullptr && node->state == 0) node->state = InsertNode(u, v, node->point);
    }
  return 0;
}

}  // namespace

uint32_t RefineIterativeFaceOnGrid(const IterativeGridFace& face, IterativeFaceGrid& grid, bool* boundReached) {
  if (boundReached != nullptr) *boundReached = false;
  if (face.context == nullptr || face.surface == nullptr || face.mesh == nullptr) return 20;
  GridRun run(face, grid);
  const uint32_t status = grid.IsBuilt() ? run.InsertKeptNodes() : run.Build();
  if (boundReached != nullptr) *boundReached = run.BoundReached();
  return status;
}
