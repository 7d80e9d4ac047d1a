#pragma once
// A disc plate (radius 3, z from 0 to 1) with a cylindrical hole of radius
// 1 on the z axis, built from the topology classes, in the variants the
// hole removal tells apart: a through hole, a blind hole, a boss, a hole
// whose rim is the outer loop of its neighbour, a hole with a seam, and a
// hole of two half-cylinder faces (equal or unequal halves).
#include <vector>

#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace holeplate {

inline QmgAxis2Placement At(double z, bool down = false) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(0, 0, z);
  if (down) {
    p.m_yAxis = QmgVector3d(0, -1, 0);
    p.m_zAxis = QmgVector3d(0, 0, -1);
  }
  return p;
}

// Halves: the through hole made of two half-cylinder faces (u from 0 to
// 180 and from 180 to 360), each rim circle split into two half arcs;
// UnequalHalves: the same with the second half on a cylinder of another
// radius, so that the halves do not pair.
enum class Variant { Through, Blind, Boss, RimIsOuterLoop, Seam, Halves, UnequalHalves };

// The plate and its hole; faces in the order top, bottom, outer side, hole
// (and the hole's bottom for the blind variant).
struct Plate {
  explicit Plate(Variant variant) {
    QmBrepData* made = nullptr;
    EXPECT_EQ(0u, QmBrepData::Create(nullptr, 0, made));
    body = made;
    shell = new QmShell(1);
    QmgCountedPtr<QmgSurface> top, bottom, side, hole, floor;
    EXPECT_EQ(0u, QmgPlane::Create(At(1.0), &top));
    EXPECT_EQ(0u, QmgPlane::Create(At(0.0, true), &bottom));
    EXPECT_EQ(0u, QmgCylinder::Create(At(0.0), 3.0, &side));
    EXPECT_EQ(0u, QmgCylinder::Create(At(0.0), 1.0, &hole));
    EXPECT_EQ(0u, QmgPlane::Create(At(0.5), &floor));
    const bool blind = variant == Variant::Blind;
    if (variant == Variant::Halves || variant == Variant::UnequalHalves) {
      BuildHalves(top.Get(), bottom.Get(), side.Get(), hole.Get(), variant == Variant::UnequalHalves);
      return;
    }

    QmEdge* topOuter = Circle(3.0, 1.0);
    QmEdge* bottomOuter = Circle(3.0, 0.0);
    QmEdge* topRim = Circle(1.0, 1.0);
    QmEdge* bottomRim = Circle(1.0, blind ? 0.5 : 0.0);

    QmCoEdge* ot = Use(topOuter, 1, nullptr);
    QmCoEdge* rt = Use(topRim, 0, nullptr);
    QmCoEdge* ob = Use(bottomOuter, 0, nullptr);
    QmCoEdge* st = Use(topOuter, 0, nullptr);
    QmCoEdge* sb = Use(bottomOuter, 1, nullptr);
    QmCoEdge* ht = Use(topRim, 1, UV(0, 1, 360, 1));
    QmCoEdge* hb = Use(bottomRim, 0, UV(360, blind ? 0.5 : 0, 0, blind ? 0.5 : 0));
    ot->SetNeighbour(st);
    ob->SetNeighbour(sb);
    rt->SetNeighbour(ht);

    topFace = AddFace(top.Get(), variant == Variant::RimIsOuterLoop ? 1 : 0, {{ot}, {rt}}, 1);
    if (blind) {
      bottomFace = AddFace(bottom.Get(), 0, {{ob}}, 1);
    } else {
      QmCoEdge* rb = Use(bottomRim, 1, nullptr);
      rb->SetNeighbour(hb);
      bottomFace = AddFace(bottom.Get(), 0, {{ob}, {rb}}, 1);
    }
    AddFace(side.Get(), -1, {{st}, {sb}}, 1);
    if (variant == Variant::Seam) {
      // One loop around the hole's face: top circle, the seam down, the
      // bottom circle backwards, the seam up.
      QmgCountedPtr<QmgCurve> line;
      EXPECT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(1, 0, 0), QmgVector3d(1, 0, 1), 3, &line));
      QmCstPtr<QmEdge> seam(new QmEdge(bottomRim->GetStartVertex(), topRim->GetStartVertex(), line.Get(),
                                       QmgInterval(), 0.0));
      edges.push_back(seam);
      QmCoEdge* down = Use(seam.Get(), 0, UV(360, 1, 360, 0));
      QmCoEdge* up = Use(seam.Get(), 1, UV(0, 0, 0, 1));
      down->SetNeighbour(up);
      holeFace = AddFace(hole.Get(), -1, {{ht, down, hb, up}}, 0);
    } else {
      holeFace = AddFace(hole.Get(), -1, {{ht}, {hb}}, variant == Variant::Boss ? 1 : 0);
    }
    if (blind) {
      QmCoEdge* fb = Use(bottomRim, 1, nullptr);
      fb->SetNeighbour(hb);
      AddFace(floor.Get(), 0, {{fb}}, 1);
    }
    QmCstPtr<QmConnex> connex(new QmConnex());
    connex->AddShell(shell);
    body->AddConnex(connex);
    body->SetTolerance(1e-6);
  }

  // The plate around a hole of two half-cylinder faces.
  void BuildHalves(QmgSurface* top, QmgSurface* bottom, QmgSurface* side, QmgSurface* hole, bool unequal) {
    QmEdge* topOuter = Circle(3.0, 1.0);
    QmEdge* bottomOuter = Circle(3.0, 0.0);
    QmCoEdge* ot = Use(topOuter, 1, nullptr);
    QmCoEdge* ob = Use(bottomOuter, 0, nullptr);
    QmCoEdge* st = Use(topOuter, 0, nullptr);
    QmCoEdge* sb = Use(bottomOuter, 1, nullptr);
    ot->SetNeighbour(st);
    ob->SetNeighbour(sb);
    // Corners at u = 0 (x = 1) and u = 180 (x = -1), top and bottom.
    QmVertex* t0 = Vertex(1, 0, 1);
    QmVertex* t1 = Vertex(-1, 0, 1);
    QmVertex* b0 = Vertex(1, 0, 0);
    QmVertex* b1 = Vertex(-1, 0, 0);
    QmEdge* topArc0 = Arc(t0, t1, 1.0, 0.0);      // u 0 to 180
    QmEdge* topArc1 = Arc(t1, t0, 1.0, 180.0);    // u 180 to 360
    QmEdge* bottomArc0 = Arc(b0, b1, 0.0, 0.0);
    QmEdge* bottomArc1 = Arc(b1, b0, 0.0, 180.0);
    QmEdge* line0 = Line(b0, t0);
    QmEdge* line1 = Line(b1, t1);

    QmCoEdge* h0Top = Use(topArc0, 1, UV(0, 1, 180, 1));
    QmCoEdge* h0Down = Use(line1, 0, UV(180, 1, 180, 0));
    QmCoEdge* h0Bottom = Use(bottomArc0, 0, UV(180, 0, 0, 0));
    QmCoEdge* h0Up = Use(line0, 1, UV(0, 0, 0, 1));
    QmCoEdge* h1Top = Use(topArc1, 1, UV(180, 1, 360, 1));
    QmCoEdge* h1Down = Use(line0, 0, UV(360, 1, 360, 0));
    QmCoEdge* h1Bottom = Use(bottomArc1, 0, UV(360, 0, 180, 0));
    QmCoEdge* h1Up = Use(line1, 1, UV(180, 0, 180, 1));
    h0Down->SetNeighbour(h1Up);
    h0Up->SetNeighbour(h1Down);
    QmCoEdge* rt0 = Use(topArc0, 0, nullptr);
    QmCoEdge* rt1 = Use(topArc1, 0, nullptr);
    QmCoEdge* rb0 = Use(bottomArc0, 1, nullptr);
    QmCoEdge* rb1 = Use(bottomArc1, 1, nullptr);
    rt0->SetNeighbour(h0Top);
    rt1->SetNeighbour(h1Top);
    rb0->SetNeighbour(h0Bottom);
    rb1->SetNeighbour(h1Bottom);

    topFace = AddFace(top, 0, {{ot}, {rt1, rt0}}, 1);
    bottomFace = AddFace(bottom, 0, {{ob}, {rb0, rb1}}, 1);
    AddFace(side, -1, {{st}, {sb}}, 1);
    QmgCountedPtr<QmgSurface> other;
    if (unequal) {
      EXPECT_EQ(0u, QmgCylinder::Create(At(0.0), 1.5, &other));
    }
    holeFace = AddFace(hole, -1, {{h0Top, h0Down, h0Bottom, h0Up}}, 0);
    secondHoleFace = AddFace(unequal ? other.Get() : hole, -1, {{h1Top, h1Down, h1Bottom, h1Up}}, 0);
    QmCstPtr<QmConnex> connex(new QmConnex());
    connex->AddShell(shell);
    body->AddConnex(connex);
    body->SetTolerance(1e-6);
  }

  QmVertex* Vertex(double x, double y, double z) {
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(x, y, z), 0.0));
    vertices.push_back(vertex);
    return vertex.Get();
  }
  // A half of the unit circle at height z from the start angle (degrees).
  QmEdge* Arc(QmVertex* from, QmVertex* to, double z, double startDegrees) {
    QmgCountedPtr<QmgCurve> curve;
    EXPECT_EQ(0u, QmKGeomCreateCircleCurve(At(z), 1.0, &curve, startDegrees, startDegrees + 180.0, 3));
    QmCstPtr<QmEdge> edge(new QmEdge(from, to, curve.Get(), QmgInterval(), 0.0));
    edges.push_back(edge);
    return edge.Get();
  }
  QmEdge* Line(QmVertex* from, QmVertex* to) {
    QmgVector3d a, b;
    from->GetPoint(a);
    to->GetPoint(b);
    QmgCountedPtr<QmgCurve> curve;
    EXPECT_EQ(0u, QmKGeomCreateLineCurve(a, b, 3, &curve));
    QmCstPtr<QmEdge> edge(new QmEdge(from, to, curve.Get(), QmgInterval(), 0.0));
    edges.push_back(edge);
    return edge.Get();
  }

  QmEdge* Circle(double radius, double z) {
    QmgCountedPtr<QmgCurve> curve;
    EXPECT_EQ(0u, QmKGeomCreateCircleCurve(At(z), radius, &curve, 0.0, 360.0, 3));
    QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(radius, 0, z), 0.0));
    QmCstPtr<QmEdge> edge(new QmEdge(vertex.Get(), vertex.Get(), curve.Get(), QmgInterval(), 0.0));
    edges.push_back(edge);
    return edge.Get();
  }
  static QmCstPtr<QmgCurve> UV(double u0, double v0, double u1, double v1) {
    QmgCountedPtr<QmgCurve> c;
    EXPECT_EQ(0u, QmKGeomCreateLineCurve(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2, &c));
    return QmCstPtr<QmgCurve>(c.Get());
  }
  QmCoEdge* Use(QmEdge* edge, uint8_t orientation, const QmCstPtr<QmgCurve>& uv) {
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(orientation, nullptr, uv.Get(), 1, edge));
    coEdges.push_back(coEdge);
    return coEdge.Get();
  }
  QmFace* AddFace(QmgSurface* surface, int16_t outer, const std::vector<std::vector<QmCoEdge*>>& loops,
                  uint8_t orientation) {
    QmCstPtr<QmFace> face(new QmFace(surface, 1, outer, QmgDomain(), 0.0));
    for (const auto& coEdgesOfLoop : loops) {
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      for (QmCoEdge* c : coEdgesOfLoop) loop->AddCoEdge(c);
      face->AddLoop(loop);
    }
    shell->AddFace(face, orientation);
    return face.Get();
  }

  QmCstPtr<QmBrepData> body;
  QmCstPtr<QmShell> shell;
  std::vector<QmCstPtr<QmVertex>> vertices;
  std::vector<QmCstPtr<QmEdge>> edges;
  std::vector<QmCstPtr<QmCoEdge>> coEdges;
  QmFace* topFace = nullptr;
  QmFace* bottomFace = nullptr;
  QmFace* holeFace = nullptr;
  QmFace* secondHoleFace = nullptr;
};

}  // namespace holeplate
