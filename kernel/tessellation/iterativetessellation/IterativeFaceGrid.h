#pragma once
// The UV grid of one face in grid mode: a full tensor product of u lines
// and v lines over the face's parameter window. Every node carries its
// surface point; the nodes that lie inside the face become points of the
// face mesh, whose flips make the triangles, so the loop segments stay mesh
// edges. Lines come from the grid criteria (chord distance and turning
// angle along the lines, longest segment) and from the split loop, which
// cuts the cell under the worst triangle by a line through its middle.
//
// A grid built once is kept: a second run of the face inserts its nodes as
// they stand (no criteria, no split), so that a face meshed again after its
// edge chains changed keeps the very lines its edge points were put on.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class IterativeFaceMesh;
class QmgSurface;
struct IterativeTessContext;

struct IterativeGridNode {
  QmgVector3d point;
  // 0 a mesh point inside the face; 1 at the end of a line on a side that
  // is not periodic, refused by the mesh or outside; 2 not classified (the
  // corners of a new grid).
  uint8_t state = 2;
};

class IterativeFaceGrid {
 public:
  bool IsBuilt() const { return m_built; }
  // The box and its four corner points, in the order (umin, vmin),
  // (umin, vmax), (umax, vmin), (umax, vmax).
  void Start(const double low[2], const double high[2], const QmgVector3d corners[4]);
  // The values of the lines of a direction (0 u, 1 v), ascending.
  const std::set<double>& Values(int direction) const { return m_values[direction & 1]; }
  double Low(int direction) const { return m_low[direction & 1]; }
  double High(int direction) const { return m_high[direction & 1]; }
  // Adds the line of the direction at the value, its nodes given in the
  // ascending order of the other direction's values. False (nothing added)
  // outside the box, for a value already present or a wrong node count.
  bool AddLine(int direction, double value, const std::vector<IterativeGridNode>& nodes);
  IterativeGridNode* Node(double u, double v);
  const IterativeGridNode* Node(double u, double v) const;
  // The cell holding (u, v): {u0, v0, u1, v1}. A position at or before the
  // first line belongs to the first cell; false beyond the last line or
  // with fewer than two lines in a direction.
  bool FindCell(double u, double v, double cell[4]) const;
  size_t NodeCount() const { return m_nodes.size(); }

 private:
  bool m_built = false;
  double m_low[2] = {0.0, 0.0};
  double m_high[2] = {0.0, 0.0};
  std::set<double> m_values[2];
  std::map<std::pair<double, double>, IterativeGridNode> m_nodes;
};

// What the grid stage sees of a face: its mesh in the scaled parameter
// plane (scaled coordinate = parameter times speed), its window and which
// directions are periodic.
struct IterativeGridFace {
  IterativeTessContext* context = nullptr;
  const QmgSurface* surface = nullptr;
  IterativeFaceMesh* mesh = nullptr;
  double speed[2] = {1.0, 1.0};
  double low[2] = {0.0, 0.0};
  double high[2] = {0.0, 0.0};
  bool periodic[2] = {false, false};
  // The window sides collapsed to one point (a pole): each side's fixed
  // coordinate (0 u, 1 v) and its value. Each line that ends on such a
  // side gets a vertex of the pole row beneath it.
  std::vector<std::pair<int, double>> poleSides;
  // Where the parametrisation folds over itself: a polyline of the
  // parameter plane whose links are constraints of the mesh. The criteria
  // compare no two nodes on either side of it (the surface turns over
  // between them at any spacing), and the angle between two triangles
  // across a constraint is not measured.
  std::vector<QmgVector2d> fold;
};

// Builds the face's grid and refines the mesh on it, or, with a grid
// already built, inserts that grid's inside nodes into the mesh. 0, or a
// status (200 when the window's corners cannot be evaluated). boundReached
// (optional) tells whether a bound (the iterations of the split loop, the
// rounds of a criterion, the grid's nodes or the face's points) stopped
// the refinement while it still had lines to add.
uint32_t RefineIterativeFaceOnGrid(const IterativeGridFace& face, IterativeFaceGrid& grid,
                                   bool* boundReached = nullptr);

// Number of grid nodes a face may hold (the tensor product of its lines).
inline constexpr size_t kIterativeMaxGridNodes = 200000;
