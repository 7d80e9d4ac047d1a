// Poly B-rep data as B-rep topology: one body with one connex and one shell
// of planar faces per edge-connected part, faces in entity-numbering order. A planar poly face becomes one
// face with one loop per poly-face loop; any other entity one face per
// triangle (degenerate triangles give none). Edges and vertices are shared
// by point index through the edge table, so the shell is connected where
// entities share points, and closed when every edge has a second face.
//
// Every face is placed on the plane whose normal follows the winding of its
// loop (a poly face: of its outer loop), so all faces carry orientation 1 in
// the shell and neighbouring faces that run an edge in opposite directions
// agree.
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTransformation.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPolyBrepDataConversionParameter.h"
#include "tessellation/QmPolyBrepDataKinds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

using PB = QmPolyBrepData;
using qmpoly::PointAt;

bool MakePlane(const QmgVector3d& origin, const QmgVector3d& normal, QmgCountedPtr<QmgSurface>& plane) {
  QmgTransformation frame;
  if (frame.InitFromDirection(origin, normal) != 0) return false;
  return QmgPlane::Create(frame.GetPlacement(), &plane) == 0 && plane.Get() != nullptr;
}

// The planar face of the triangle a b c: one loop of three co-edges. False
// for a degenerate triangle or an edge that cannot be made (the caller
// discards the face).
template <class Builder>
bool FillTriangleFace(const QmPoolOfPoints& pool, uint32_t a, uint32_t b, uint32_t c, QmFace& face,
                      Builder& builder) {
  if (a == b || b == c || a == c) return false;
  const QmgVector3d pa = PointAt(pool, a), pb = PointAt(pool, b), pc = PointAt(pool, c);
  QmgVector3d n;
  qmpoly::UnitNormal(pa, pb, pc, n);
  QmgCountedPtr<QmgSurface> plane;
  if (n.SquaredLength() == 0.0 || !MakePlane(pa, n, plane)) return false;
  face.SetSurface(plane.Get());
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  face.AddLoop(loop);
  face.SetOuterLoopIndex(0);
  const uint32_t corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    QmCstPtr<QmCoEdge> coEdge = builder.CoEdge(corners[k], corners[(k + 1) % 3]);
    if (!coEdge) return false;
    loop->AddCoEdge(coEdge.Get());
  }
  return true;
}

// The faces in order, and which of them are joined through shared edges
// (a union-find over the faces), so that every edge-connected part gets a
// connex and shell of its own.
struct ShellBuilder {
  const QmPoolOfPoints& pool;
  QmPolyBrepDataConversionParameter& table;
  std::vector<QmCstPtr<QmFace>> faces;
  std::vector<uint32_t> parent;
  std::vector<uint32_t> firstFaceOfEdge;

  uint32_t Root(uint32_t f) {
    while (parent[f] != f) f = parent[f] = parent[parent[f]];
    return f;
  }
  void AddFace(QmCstPtr<QmFace>& face, const QmGraphics* graphics) {
    if (graphics != nullptr) face->SetGraphics(new QmGraphics(*graphics));
    const uint32_t index = static_cast<uint32_t>(faces.size());
    faces.push_back(face);
    parent.push_back(index);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      for (uint32_t e = 0; loop != nullptr && e < loop->GetCoEdgeCount(); ++e) {
        const QmEdge* edge = loop->GetCoEdge(e)->GetEdge();
        // The edge's key: the float index pair recorded when it was made.
        const auto found = m_oEdgeIds.find(edge);
        if (found == m_oEdgeIds.end()) continue;
        const uint32_t id = found->second;
        if (id >= firstFaceOfEdge.size()) firstFaceOfEdge.resize(size_t{id} + 1, 0xFFFFFFFFu);
        if (firstFaceOfEdge[id] == 0xFFFFFFFFu)
          firstFaceOfEdge[id] = index;
        else
          parent[Root(index)] = Root(firstFaceOfEdge[id]);
      }
    }
  }
  // A co-edge from a to b, its edge remembered with its id.
  QmCstPtr<QmCoEdge> CoEdge(uint32_t a, uint32_t b) {
    QmCstPtr<QmCoEdge> coEdge = table.GetOrCreateEdge(pool, a, b);
    if (coEdge) m_oEdgeIds.insert_or_assign(coEdge->GetEdge(), table.GetOrAddEdgeId(a, b));
    return coEdge;
  }
  std::unordered_map<const QmEdge*, uint32_t> m_oEdgeIds;
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c, const QmGraphics* graphics) {
    QmCstPtr<QmFace> face(new QmFace());
    if (!FillTriangleFace(pool, a, b, c, *face, *this)) {
      table.ForgetFaceCoEdges(*face);
      return;
    }
    AddFace(face, graphics);
  }

  // A poly face within the tolerance of one plane: one face, one loop per
  // poly-face loop (a co-edge that cannot be made is left out). False when
  // the face is not planar or has no usable winding.
  template <class F>
  bool AddPlanarPolyFace(F& poly, double tolerance, const QmGraphics* graphics) {
    QmgVector3d direction;
    QmgCountedPtr<QmgSurface> fitted = poly.FitPlane(pool, tolerance, direction);
    if (fitted.Get() == nullptr || poly.GetLoopCount() == 0 || poly.IsDegenerateLoop(0)) return false;
    // The plane normal follows the winding of the outer loop.
    QmgVector3d winding(0.0, 0.0, 0.0), centre(0.0, 0.0, 0.0);
    const uint32_t m = poly.GetLoopSize(0);
    for (uint32_t k = 0; k < m; ++k) {
      const QmgVector3d p = PointAt(pool, poly.GetPointIndex(0, k));
      winding = winding + p.Cross(PointAt(pool, poly.GetPointIndex(0, (k + 1) % m)));
      centre = centre + p;
    }
    if (!(winding.SquaredLength() > 1e-24)) return false;
    winding = winding * (1.0 / std::sqrt(winding.SquaredLength()));
    if (winding.Dot(direction) < 0.0) direction = direction * -1.0;
    QmgCountedPtr<QmgSurface> plane;
    if (!MakePlane(centre * (1.0 / m), direction, plane)) return false;
    QmCstPtr<QmFace> face(new QmFace());
    face->SetSurface(plane.Get());
    for (uint32_t l = 0; l < poly.GetLoopCount(); ++l) {
      const uint32_t size = poly.GetLoopSize(l);
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      for (uint32_t k = 0; k < size; ++k) {
        const uint32_t a = static_cast<uint32_t>(poly.GetPointIndex(l, k));
        const uint32_t b = static_cast<uint32_t>(poly.GetPointIndex(l, (k + 1) % size));
        QmCstPtr<QmCoEdge> coEdge = CoEdge(a, b);
        if (coEdge) loop->AddCoEdge(coEdge.Get());
      }
      face->AddLoop(loop);
    }
    face->SetOuterLoopIndex(0);
    AddFace(face, graphics);
    return true;
  }

  template <class F>
  void AddPolyFace(F& poly, QmPoolOfPoints& writablePool, double tolerance, const QmGraphics* graphics) {
    if (AddPlanarPolyFace(poly, tolerance, graphics)) return;
    typename F::TriangleList triangles;
    const uint32_t before = writablePool.GetNumberOfPoints();
    if (poly.Triangulate(&writablePool, triangles) != 0) return;
    if (writablePool.GetNumberOfPoints() > before)
      table.AddRows(static_cast<int32_t>(writablePool.GetNumberOfPoints() - before));
    for (uint32_t t = 0; t < triangles.GetCount(); ++t) {
      int32_t p[3];
      for (int k = 0; k < 3; ++k) {
        if constexpr (std::is_same_v<F, QmPolyFace>)
          p[k] = triangles[t].m_aVertices[k].m_iFirst;
        else
          p[k] = triangles[t].m_aiPoints[k];
      }
      AddTriangle(static_cast<uint32_t>(p[0]), static_cast<uint32_t>(p[1]), static_cast<uint32_t>(p[2]), graphics);
    }
  }

  template <class E>
  void AddRun(const E& e, const QmGraphics* graphics) {
    for (uint32_t t = 0; t < qmpoly::TriangleCount(qmpoly::VertexCount(e)); ++t) {
      uint32_t v[3];
      qmpoly::TriangleVertices<E>(t, v);
      AddTriangle(static_cast<uint32_t>(qmpoly::PointOf(e, v[0])), static_cast<uint32_t>(qmpoly::PointOf(e, v[1])),
                  static_cast<uint32_t>(qmpoly::PointOf(e, v[2])), graphics);
    }
  }
};

}  // namespace

uint32_t QmPolyBrepData::CreateBrepData(QmBrepData*& out) const {
  out = nullptr;
  if (!HasValidIndexes()) return 200;
  QmPoolOfPoints& pool = *GetPoolOfPoints();

  QmCstPtr<QmTopoContext> context;
  QmTopoContext::CreateFrom(nullptr, context);
  const double tolerances[4] = {context->GetGranularity(), m_dTolerance, context->GetSmallestFaceThickness(),
                                context->GetScale()};
  context->SetTolerances(tolerances);
  QmBrepData* created = nullptr;
  QmBrepData::Create(context.Get(), 0, created);
  QmCstPtr<QmBrepData> body(created);

  QmPolyBrepDataConversionParameter table(pool.GetNumberOfPoints());
  ShellBuilder builder{pool, table, {}, {}, {}, {}};
  const double planeTolerance = 10.0 * m_dTolerance;
  int32_t entity = 0;
  // The poly faces' triangulation may be cached in the faces: the data is
  // read-only otherwise.
  auto& self = const_cast<QmPolyBrepData&>(*this);
  qmpoly::ForEachArray(self, [&](auto& array, uint8_t bit) {
    using E = std::decay_t<decltype(array[0])>;
    if ((m_ucEntityFlags & bit) == 0) {
      entity += static_cast<int32_t>(array.GetCount());
      return;
    }
    for (uint32_t i = 0; i < array.GetCount(); ++i, ++entity) {
      std::unique_ptr<QmGraphics> graphics(CreateGraphicsForEntity(m_aStyleRanges, entity));
      E& e = array[i];
      if constexpr (std::is_same_v<E, QmPolyFace> || std::is_same_v<E, QmPolyFaceNoNormal>) {
        builder.AddPolyFace(e, pool, planeTolerance, graphics.get());
      } else if constexpr (std::is_same_v<E, QmPolyBrepTriangle>) {
        builder.AddTriangle(static_cast<uint32_t>(e.m_aVertices[0].m_iFirst),
                            static_cast<uint32_t>(e.m_aVertices[1].m_iFirst),
                            static_cast<uint32_t>(e.m_aVertices[2].m_iFirst), graphics.get());
      } else if constexpr (std::is_same_v<E, QmPolyBrepTriangleNoNormal>) {
        builder.AddTriangle(static_cast<uint32_t>(e.m_aiPoints[0]), static_cast<uint32_t>(e.m_aiPoints[1]),
                            static_cast<uint32_t>(e.m_aiPoints[2]), graphics.get());
      } else {
        builder.AddRun(e, graphics.get());
      }
    }
  });
  // One connex with one shell per edge-connected part, in the order of
  // their first faces (one part, one shell, when the data is connected).
  std::unordered_map<uint32_t, QmShell*> shellOfRoot;
  std::vector<QmShell*> shells;
  for (uint32_t f = 0; f < builder.faces.size(); ++f) {
    const uint32_t root = builder.Root(f);
    auto found = shellOfRoot.find(root);
    if (found == shellOfRoot.end()) {
      QmCstPtr<QmConnex> connex(new QmConnex());
      body->AddConnex(connex);
      QmCstPtr<QmShell> shell(new QmShell(1));
      connex->AddShell(shell);
      found = shellOfRoot.emplace(root, shell.Get()).first;
      shells.push_back(shell.Get());
    }
    found->second->AddFace(builder.faces[f], 1);
  }
  if (shells.empty()) {
    QmCstPtr<QmConnex> connex(new QmConnex());
    body->AddConnex(connex);
    QmCstPtr<QmShell> shell(new QmShell(1));
    connex->AddShell(shell);
    shells.push_back(shell.Get());
  }
  for (QmShell* shell : shells) shell->UpdateClosedFlag();
  out = QmHandOut(body);
  return 0;
}
