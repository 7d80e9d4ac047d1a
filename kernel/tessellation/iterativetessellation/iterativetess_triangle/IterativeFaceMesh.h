#pragma once
// The triangle mesh of one face in its (scaled) parameter plane: a
// constrained Delaunay triangulation built by point insertion with edge
// flips. Loop segments are forced in as constraint edges by flips, the
// triangles are classified inside or outside by the parity of the
// constraint edges crossed from the outside, and the refinement inserts
// further points into inside triangles or on their free edges, keeping the
// constraints. Every vertex carries its parameter position and the index
// of its 3D point in the tessellator's point store.
//
// Bounds: a point location walks at most as many steps as there are
// triangles (then scans); forcing one constraint flips at most
// 64 x (triangles + 16) times; callers cap the number of vertices.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"

struct IterativeMeshVertex {
  double x = 0.0, y = 0.0;  // scaled parameter position
  double u = 0.0, v = 0.0;  // parameter position
  uint32_t point = 0;       // index in the point store
};

struct IterativeMeshTriangle {
  int v[3] = {-1, -1, -1};  // counter-clockwise
  int n[3] = {-1, -1, -1};  // neighbour across the edge opposite v[i]
  uint8_t c[3] = {0, 0, 0};  // that edge is a constraint
  uint8_t inside = 0;
  uint8_t alive = 1;
  uint32_t pass = 0;  // the refinement pass that last changed it
};

class QM_KERNEL_API IterativeFaceMesh {
 public:
  // A super triangle around the box (scaled coordinates).
  void Start(double xmin, double ymin, double xmax, double ymax);
  // The index of the new vertex, or of an existing one closer than the
  // merge distance; -1 when the point lies outside the super triangle or
  // is not finite.
  int AddVertex(const IterativeMeshVertex& vertex);
  // Makes the segment between two vertices a constraint edge (splitting it
  // at vertices lying on it). 0, or -1 when it crosses another constraint
  // or the flips do not converge.
  int ForceSegment(int a, int b);
  // Inside flags from the parity of constraints crossed from the super
  // triangle. Returns the number of inside triangles.
  uint32_t ClassifyInside();
  // Inserts a vertex into the inside triangle that contains it, or on one
  // of its free edges. The new index; -1 when it is refused (outside,
  // on a constraint, or too close to a vertex).
  int InsertInside(const IterativeMeshVertex& vertex, int hint);
  // Splits the constraint edge (a, b) at a new vertex, which may lie off
  // the edge inside one of its two triangles: the two halves become the
  // constraints, the old edge an ordinary one, and the small triangle
  // between the old edge and the new halves takes the inside flag of the
  // far side. The new index; -1 (nothing changed) when (a, b) is not a
  // constraint edge, the vertex lies near its ends or outside both
  // triangles, or too close to one of their corners.
  int SplitConstraint(int a, int b, const IterativeMeshVertex& vertex);
  // The triangle whose counter-clockwise boundary runs from a to b, with
  // in index the position of the vertex opposite that edge; -1 when a and
  // b are not joined by an edge.
  int TriangleOnLeft(int a, int b, int& index) const;

  // Turns around vertex a, one triangle of its fan per step (at most
  // 1000), towards the side where vertex target lies, until target lies
  // within the angle at a of the triangle reached. code 1: a and target
  // are joined by a mesh edge; code 3: target lies on the line of a mesh
  // edge from a, in its direction (the segment from a to target runs along
  // that edge); code 4: target lies strictly inside the angle (the segment
  // enters the triangle and crosses the edge opposite a). triangle and
  // corner name the triangle reached and a's corner in it; for codes 1 and
  // 3 far is the other end of the edge found. 0, or -1 when a or target is
  // not a vertex, they are the same, the fan is open where the walk turns,
  // or the steps run out.
  struct Walk {
    int code = 0;
    int triangle = -1, corner = -1, far = -1;
  };
  int WalkToPoint(int a, int target, Walk& out) const;

  // The triangle that holds the scaled position (-1 outside the mesh).
  int LocateTriangle(double x, double y) const { return Locate(x, y, -1); }

  // Starts a refinement pass; IsChangedThisPass tells whether a triangle
  // was made or changed since.
  void NextPass() { ++m_pass; }
  uint32_t Pass() const { return m_pass; }
  bool IsChangedThisPass(int t) const {
    return t < 0 || t >= static_cast<int>(m_triangles.size()) || !m_triangles[static_cast<size_t>(t)].alive ||
           m_triangles[static_cast<size_t>(t)].pass == m_pass;
  }

  // With it on, the flips split every axis-parallel rectangle of four
  // vertices (a grid cell) along its diagonal from its minimum corner to
  // its maximum corner, whatever order its corners came in.
  void SetPreferMinMaxDiagonal(bool on) { m_preferMinMaxDiagonal = on; }

  // Flips the ordinary edge opposite corner k of triangle t onto the other
  // diagonal of its two triangles, whatever their shape in the parameter
  // plane (the caller knows the flip is wanted in model space). false,
  // nothing changed, for a constraint edge or an edge without neighbour.
  bool FlipEdge(int t, int k);
  // The constraint edge opposite corner k of triangle t moves onto the
  // triangle's two other sides, and the triangle leaves the inside: the
  // boundary then runs through corner k. false, nothing changed, when that
  // edge is no constraint or a side has no neighbour or is a constraint.
  bool MoveConstraintAcross(int t, int k);
  // Takes a triangle out of the inside.
  void SetOutside(int t) {
    if (t >= 0 && t < static_cast<int>(m_triangles.size())) m_triangles[static_cast<size_t>(t)].inside = 0;
  }

  // Every neighbour link and constraint flag agrees on both sides.
  bool CheckLinks() const;

  const std::vector<IterativeMeshVertex>& Vertices() const { return m_vertices; }
  const std::vector<IterativeMeshTriangle>& Triangles() const { return m_triangles; }
  bool IsSuperVertex(int v) const { return v < 3; }
  double MergeDistance() const { return m_merge; }

 private:
  int Locate(double x, double y, int hint) const;
  int NewTriangle();
  void SetTriangle(int t, int a, int b, int c);
  void Relink(int t, int a, int b, int neighbour);
  int FindEdge(int a, int b, int& index) const;
  void Legalize(std::vector<std::pair<int, int>>& stack);
  bool Flip(int t, int i, int& t1, int& t2);
  int SplitTriangle(int t, int vertex, std::vector<std::pair<int, int>>& stack);
  int SplitEdge(int t, int i, int vertex, std::vector<std::pair<int, int>>& stack);
  int InsertAt(int t, int vertex, bool insideOnly);
  double Orient(int a, int b, int c) const;
  double OrientPoint(int a, int b, double x, double y) const;
  bool InCircle(int a, int b, int c, int d) const;
  // InCircle's answer for four points on one circle.
  bool PerturbedInCircle(int a, int b, int c, int d) const;
  // Sets the constraint flag of edge j of triangle t on both of its sides.
  void MarkConstraint(int t, int j, uint8_t on);

  std::vector<IterativeMeshVertex> m_vertices;
  std::vector<IterativeMeshTriangle> m_triangles;
  std::vector<int> m_vertexTriangle;
  std::vector<int> m_free;
  // The legalisation's stack of (triangle, new vertex), kept between
  // insertions.
  std::vector<std::pair<int, int>> m_stack;
  int m_last = 0;
  uint32_t m_pass = 0;
  double m_merge = 0.0;
  double m_scale = 1.0;
  bool m_preferMinMaxDiagonal = false;
};
