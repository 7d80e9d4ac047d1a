#pragma once
// Faces of a measured part written as text (tests/data/faces/*.face), built
// into a body of one open shell as a B-rep translator builds them:
// its loops and parameter curves, angles of the parameters in degrees, a
// degenerate edge (a pole) made a vertex loop of its own.
//
// The text, tokens apart from '(' and ')', lines from '#' on skipped; faces
// one after the other, edges and vertices shared through their indices,
// after the body's tolerance (the largest of its vertices' by default):
//   body tol <t>
//   surface <kind 0 plane, 1 cylinder, 2 cone, 3 sphere, 4 torus, 5 B-spline> r <r1> <r2> angle <a> same <0|1> tol <t> area <exact area>
//     (a cone: r1 its radius at the frame, a its semi-angle (radians), its second parameter along its generatrix)
//   <origin, x, y, z axes: 12 numbers>
//   for a B-spline surface then: spline udeg <du> vdeg <dv> poles <nu> <nv> weights <w> uknots <ku> vknots <kv>,
//     the poles u outer, the weights, the knots of u and of v each with its multiplicity (parameters as they stand)
//   loop <n>, then n co-edges:
//     coedge edge <i> with <0|1> start <i> <x y z> end <i> <x y z> tol <t>
//     uv <curve>        the parameter curve (radians), running in the co-edge's sense (against
//                       its edge's curve when with is 0)
//     3d <curve>        the edge's curve
//   <curve>: curve 0 (none) | curve 1 <from x y z> <to x y z> | curve 2 <frame: 12> r <r> <r2> t <t0> <t1>
//          | curve 3 <frame: 12> r <major> <minor> t <t0> <t1> (an ellipse)
//          | curve 4 deg <d> poles <n> weights <w> knots <k> <n points> <w weights> <k knots, each with its multiplicity>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace facetext {

struct TextFaces {
  QmCstPtr<QmBrepModel> model;
  std::vector<double> areas;  // each face's exact area
};

class Reader {
 public:
  explicit Reader(const std::string& path) {
    std::ifstream in(path);
    std::string line, all;
    while (std::getline(in, line)) {
      if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      for (char& c : line)
        if (c == '(' || c == ')') c = ' ';
      all += line + '\n';
    }
    m_in.str(all);
  }

  bool Word(const char* expected) {
    std::string w;
    m_in >> w;
    if (w != expected) m_bad = true;
    return !m_bad;
  }
  // True (the word taken) when the next word is the expected one.
  bool Next(const char* expected) {
    if (m_sPending.empty() && !(m_in >> m_sPending)) return false;
    if (m_sPending != expected) return false;
    m_sPending.clear();
    return true;
  }
  double Number() {
    double d = 0.0;
    if (!(m_in >> d)) m_bad = true;
    return d;
  }
  int Integer() { return static_cast<int>(Number()); }
  QmgVector3d Point() {
    const double x = Number(), y = Number();
    return QmgVector3d(x, y, Number());
  }
  QmgAxis2Placement Frame() {
    QmgAxis2Placement p;
    p.m_origin = Point();
    p.m_xAxis = Point();
    p.m_yAxis = Point();
    p.m_zAxis = Point();
    p.Update();
    return p;
  }
  bool Bad() const { return m_bad; }

  // A B-spline surface net after its frame: null (and Bad()) when the
  // kernel refuses it.
  QmgCountedPtr<QmgSurface> SplineSurface() {
    QmgCountedPtr<QmgSurface> out;
    Word("spline");
    Word("udeg");
    const int uDegree = Integer();
    Word("vdeg");
    const int vDegree = Integer();
    Word("poles");
    const int uCount = Integer(), vCount = Integer();
    Word("weights");
    const int weightCount = Integer();
    Word("uknots");
    const int uKnotCount = Integer();
    Word("vknots");
    const int vKnotCount = Integer();
    if (m_bad || uCount <= 0 || vCount <= 0 || uKnotCount <= 0 || vKnotCount <= 0 || uCount > 100000 / vCount) {
      m_bad = true;
      return out;
    }
    QmgArray<QmgVector3d> poles;
    QmgArray<double> weights, uKnots, vKnots;
    QmgArray<uint32_t> uMultiplicities, vMultiplicities;
    for (int i = 0; i < uCount * vCount && !m_bad; ++i) poles.Append(Point());
    for (int i = 0; i < weightCount && !m_bad; ++i) weights.Append(Number());
    for (int i = 0; i < uKnotCount && !m_bad; ++i) {
      uKnots.Append(Number());
      uMultiplicities.Append(static_cast<uint32_t>(Integer()));
    }
    for (int i = 0; i < vKnotCount && !m_bad; ++i) {
      vKnots.Append(Number());
      vMultiplicities.Append(static_cast<uint32_t>(Integer()));
    }
    QmgCountedPtr<QmgBSplineSurface> spline;
    if (m_bad || QmgBSplineSurface::Create(poles, weightCount == 0 ? nullptr : &weights, uKnots, vKnots,
                                           uMultiplicities, vMultiplicities, static_cast<uint32_t>(uDegree),
                                           static_cast<uint32_t>(vDegree), 0, 0, &spline) != 0) {
      m_bad = true;
      return out;
    }
    out = QmgCountedPtr<QmgSurface>(spline.Get());
    return out;
  }

  // A curve of the dimension; parameter points scaled by (su, sv). Null for
  // "curve 0" or a curve the kernel refuses (then Bad()).
  QmgCountedPtr<QmgCurve> Curve(uint32_t dimension, double su, double sv) {
    QmgCountedPtr<QmgCurve> out;
    Word("curve");
    const int kind = Integer();
    auto mapped = [&](QmgVector3d p) { return QmgVector3d(p.m_dX * su, p.m_dY * sv, p.m_dZ); };
    uint32_t status = 1;
    if (kind == 0) return out;
    if (kind == 1) {
      const QmgVector3d a = mapped(Point());
      status = QmKGeomCreateSegmentCurve(a, mapped(Point()), dimension, &out);
    } else if (kind == 2 || kind == 3) {
      const QmgAxis2Placement frame = Frame();
      Word("r");
      const double r = Number();
      const double r2 = Number();
      Word("t");
      const double t0 = Number();
      const double t1 = Number();
      status = kind == 2 ? QmKGeomCreateArcCurve(frame, r, t0, t1, dimension, &out)
                         : QmgEllipse::Create(frame, r, r2, t0, t1, dimension, &out);
    } else if (kind == 4) {
      Word("deg");
      const int degree = Integer();
      Word("poles");
      const int count = Integer();
      Word("weights");
      const int weightCount = Integer();
      Word("knots");
      const int knotCount = Integer();
      std::vector<QmgVector3d> poles;
      std::vector<double> weights, knots;
      std::vector<uint32_t> multiplicities;
      for (int i = 0; i < count && !m_bad; ++i) poles.push_back(mapped(Point()));
      for (int i = 0; i < weightCount && !m_bad; ++i) weights.push_back(Number());
      for (int i = 0; i < knotCount && !m_bad; ++i) {
        knots.push_back(Number());
        multiplicities.push_back(static_cast<uint32_t>(Integer()));
      }
      QmgCountedPtr<QmgBSplineCurve> spline;
      if (!m_bad)
        status = QmgBSplineCurve::Create(poles.data(), static_cast<uint32_t>(poles.size()),
                                         weights.empty() ? nullptr : weights.data(), knots.data(),
                                         multiplicities.data(), static_cast<uint32_t>(knots.size()),
                                         static_cast<uint32_t>(degree), dimension, 0, &spline);
      if (status == 0) out = QmgCountedPtr<QmgCurve>(spline.Get());
    }
    if (status != 0) {
      m_bad = true;
      out.Reset();
    }
    return out;
  }

 private:
  std::istringstream m_in;
  std::string m_sPending;
  bool m_bad = false;
};

// The faces of the file in a model of their own; a null model when the
// file cannot be read.
inline TextFaces ReadFaces(const std::string& path) {
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  TextFaces out;
  Reader in(path);
  std::map<int, QmCstPtr<QmVertex>> vertices;
  std::map<int, QmCstPtr<QmEdge>> edges;
  std::map<const QmEdge*, QmCoEdge*> firstUse;
  QmCstPtr<QmShell> shell(new QmShell(0));
  double largestTolerance = 1e-6;
  if (in.Next("body")) {
    in.Word("tol");
    largestTolerance = in.Number();
  }
  while (in.Next("surface")) {
    const int kind = in.Integer();
    in.Word("r");
    const double r1 = in.Number();
    const double r2 = in.Number();
    in.Word("angle");
    const double angle = in.Number();
    in.Word("same");
    const bool sameSense = in.Integer() != 0;
    in.Word("tol");
    const double tolerance = in.Number();
    in.Word("area");
    out.areas.push_back(in.Number());
    const QmgAxis2Placement frame = in.Frame();
    QmgCountedPtr<QmgSurface> surface;
    double su = kDegrees, sv = 1.0;
    if (kind == 0) {
      QmgPlane::Create(frame, &surface);
      su = 1.0;
    } else if (kind == 1) {
      QmgCylinder::Create(frame, r1, &surface);
    } else if (kind == 2) {
      QmgCone::Create(frame, r1, angle * kDegrees, &surface);
      sv = std::cos(angle);
    } else if (kind == 3) {
      QmgSphere::Create(frame, r1, &surface);
      sv = kDegrees;
    } else if (kind == 4) {
      QmgTorus::Create(frame, r1, r2, &surface);
      sv = kDegrees;
    } else if (kind == 5) {
      surface = in.SplineSurface();
      su = sv = 1.0;
    }
    if (in.Bad() || !surface) return {};
    largestTolerance = std::fmax(largestTolerance, tolerance);

    QmCstPtr<QmFace> face(new QmFace(surface.Get(), 1, 0, QmgDomain(), tolerance));
    std::vector<QmCstPtr<QmLoop>> pointLoops;
    QmgDomain box;
    bool empty = true;
    auto vertex = [&](int index, const QmgVector3d& p) {
      QmCstPtr<QmVertex>& v = vertices[index];
      if (v.Get() == nullptr) v = QmCstPtr<QmVertex>(new QmUniqueVertex(p, tolerance));
      return v.Get();
    };
    while (in.Next("loop")) {
      const int count = in.Integer();
      QmCstPtr<QmLoop> loop(new QmLoop(1));
      for (int c = 0; c < count && !in.Bad(); ++c) {
        in.Word("coedge");
        in.Word("edge");
        const int index = in.Integer();
        in.Word("with");
        const bool withEdge = in.Integer() != 0;
        in.Word("start");
        const int s = in.Integer();
        const QmgVector3d sp = in.Point();
        in.Word("end");
        const int e = in.Integer();
        const QmgVector3d ep = in.Point();
        in.Word("tol");
        const double edgeTolerance = in.Number();
        in.Word("uv");
        QmgCountedPtr<QmgCurve> uv = in.Curve(2, su, sv);
        in.Word("3d");
        QmgCountedPtr<QmgCurve> curve = in.Curve(3, 1.0, 1.0);
        if (in.Bad()) return {};
        QmCstPtr<QmEdge>& edge = edges[index];
        if (edge.Get() == nullptr)
          edge = QmCstPtr<QmEdge>(new QmEdge(vertex(s, sp), vertex(e, ep), curve.Get(), QmgInterval(), edgeTolerance));
        if (!curve) {
          QmCstPtr<QmLoop> point(new QmLoop(1));
          QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get()));
          point->AddCoEdge(coEdge.Get());
          pointLoops.push_back(point);
          continue;
        }
        const QmgInterval range = uv->GetInterval();
        // The face's box from points along its parameter curves, as many as
        // a long B-spline near a pole needs.
        for (int k = 0; k <= 1024; ++k) {
          QmgVector3d p;
          if (uv->Evaluate(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 1024, 0.0, 0, &p) != 0) continue;
          if (empty) box = QmgDomain(p.m_dX, p.m_dY, p.m_dX, p.m_dY);
          box.m_min.m_dX = std::fmin(box.m_min.m_dX, p.m_dX);
          box.m_min.m_dY = std::fmin(box.m_min.m_dY, p.m_dY);
          box.m_max.m_dX = std::fmax(box.m_max.m_dX, p.m_dX);
          box.m_max.m_dY = std::fmax(box.m_max.m_dY, p.m_dY);
          empty = false;
        }
        QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(withEdge ? 1 : 0, nullptr, uv.Get(), 1, edge.Get()));
        if (auto first = firstUse.find(edge.Get()); first == firstUse.end())
          firstUse.emplace(edge.Get(), coEdge.Get());
        else
          first->second->SetNeighbour(coEdge.Get());
        loop->AddCoEdge(coEdge.Get());
      }
      if (in.Bad()) return {};
      face->AddLoop(loop);
    }
    for (const QmCstPtr<QmLoop>& point : pointLoops) face->AddLoop(point);
    if (!empty) face->SetUVDomain(box);
    shell->AddFace(face, sameSense ? 1 : 0);
  }
  if (in.Bad() || out.areas.empty()) return {};

  QmBrepData* body = nullptr;
  if (QmBrepData::Create(nullptr, 0, body) != 0 || body == nullptr) return {};
  QmCstPtr<QmBrepData> held(body);
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->AddShell(shell);
  held->AddConnex(connex);
  held->SetTolerance(largestTolerance);
  // Handed over with count 0: the model's counted pointer owns it.
  body->AddReference();
  held.Reset();
  body->m_uiCount = 0;
  QmBrepModel* made = nullptr;
  if (QmBrepModel::Create(body, 0, made) != 0 || made == nullptr) return {};
  out.model = QmCstPtr<QmBrepModel>(made);
  return out;
}

}  // namespace facetext
