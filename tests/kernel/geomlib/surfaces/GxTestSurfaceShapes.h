#pragma once
// Surfaces with known shapes for the surface tests: a cylinder and a cone
// of rational quadratic circles (u around, v along the axis), a surface
// collapsed to a point, a flat rectangle, a bicubic wave, a helix about the
// cylinder, small array and curve helpers, and the dense sampling that
// bounds a nearest distance from above.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

namespace gxsurf {

inline GxTA<GxVector3d> Points(const std::vector<GxVector3d>& v) {
  GxTA<GxVector3d> a;
  for (const GxVector3d& p : v) a.Add(p);
  return a;
}
template <typename T>
GxTA<T> Array(const std::vector<T>& v) {
  GxTA<T> a;
  for (const T& x : v) a.Add(x);
  return a;
}

// A slanted frame for surfaces of revolution: the origin, x, y and the
// axis z = x cross y. At takes frame coordinates, AtAngle the angle
// (degrees) from x towards y, the distance from the axis and the height.
struct RevolutionFrame {
  GxVector3d o{1.0, -2.0, 0.5};
  GxVector3d x{std::sqrt(0.5), std::sqrt(0.5), 0.0};
  GxVector3d y{0.0, 0.0, 1.0};
  GxVector3d z{std::sqrt(0.5), -std::sqrt(0.5), 0.0};
  GxVector3d At(double a, double b, double c) const { return o + a * x + b * y + c * z; }
  GxVector3d AtAngle(double angle, double r, double h) const {
    const double a = angle * 3.14159265358979323846 / 180.0;
    return At(r * std::cos(a), r * std::sin(a), h);
  }
};

// Rows of radius (bottom, top) at heights base and base + h along z (or,
// along x, along the x axis with the circles in y and z): a cylinder for
// equal radii, a cone with its apex on the degenerate edge v = 0 for a
// zero one.
inline GxBSplineSurface* MakeCircularRuled(GxContext* context, double bottom, double top, double h, double base = 0.0,
                                           bool alongX = false) {
  static const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  const double s = std::sqrt(0.5);
  std::vector<GxVector3d> points;
  std::vector<double> weights;
  const auto at = [alongX](double a, double b, double z) { return alongX ? GxVector3d{z, a, b} : GxVector3d{a, b, z}; };
  for (int i = 0; i < 9; ++i) {
    points.push_back(at(bottom * cx[i], bottom * cy[i], base));
    points.push_back(at(top * cx[i], top * cy[i], base + h));
    weights.push_back(i % 2 == 1 ? s : 1.0);
    weights.push_back(i % 2 == 1 ? s : 1.0);
  }
  GxBSplineSurface* surface = nullptr;
  const GxTA<double> w = Array(weights);
  GxBSplineSurface::CreateWithMultiplicities(context, 2, 1, Points(points), Array<unsigned long>({3, 2, 2, 2, 3}),
                                             Array<unsigned long>({2, 2}), Array<double>({0, 0.25, 0.5, 0.75, 1}),
                                             Array<double>({0, 1}), &w, surface);
  return surface;
}

inline GxBSplineSurface* MakeCylinder(GxContext* context, double radius, double h) {
  return MakeCircularRuled(context, radius, radius, h);
}
inline GxBSplineSurface* MakeCone(GxContext* context, double radius, double h) {
  return MakeCircularRuled(context, 0.0, radius, h);
}

// A bilinear patch with corners a (0, 0), b (1, 0), c (0, 1), d (1, 1).
inline GxBSplineSurface* MakeQuad(GxContext* context, const GxVector3d& a, const GxVector3d& b, const GxVector3d& c,
                                  const GxVector3d& d) {
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, Points({a, c, b, d}), Array<unsigned long>({2, 2}),
                                             Array<unsigned long>({2, 2}), Array<double>({0, 1}),
                                             Array<double>({0, 1}), nullptr, s);
  return s;
}

// A rational quadratic arc in the x-z plane about (centre, 0, 0) of the
// radius, from the angle -90 (half) or 0 (whole) through quarter turns.
inline GxBSplineCurve* MakeCircleProfile(GxContext* context, double centre, double radius, bool whole) {
  const double w = std::sqrt(0.5);
  const int quarters = whole ? 4 : 2;
  const double start = whole ? 0.0 : -90.0;
  std::vector<GxVector3d> points;
  std::vector<double> weights;
  for (int k = 0; k <= 2 * quarters; ++k) {
    const double a = (start + 45.0 * k) * 3.14159265358979323846 / 180.0;
    const double f = k % 2 == 1 ? 1.0 / w : 1.0;
    points.push_back({centre + f * radius * std::cos(a), 0.0, f * radius * std::sin(a)});
    weights.push_back(k % 2 == 1 ? w : 1.0);
  }
  std::vector<unsigned long> mults(quarters + 1, 2);
  mults.front() = mults.back() = 3;
  std::vector<double> knots;
  for (int k = 0; k <= quarters; ++k) knots.push_back(double(k) / quarters);
  const GxTA<double> wt = Array(weights);
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, 2, Points(points), 0, Array(mults), Array(knots), 0, &wt,
                                           nullptr, curve);
  return curve;
}

// A flat rectangle [0, 2] x [0, 1] in z = 0, u along x and v along y.
inline GxBSplineSurface* MakeRectangle(GxContext* context) {
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, Points({{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}),
                                             Array<unsigned long>({2, 2}), Array<unsigned long>({2, 2}),
                                             Array<double>({0, 1}), Array<double>({0, 1}), nullptr, s);
  return s;
}

// A bilinear patch whose four corners are the one point.
inline GxBSplineSurface* MakePointSurface(GxContext* context, const GxVector3d& point) {
  GxBSplineSurface* surface = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, Points(std::vector<GxVector3d>(4, point)),
                                             Array<unsigned long>({2, 2}), Array<unsigned long>({2, 2}),
                                             Array<double>({0, 1}), Array<double>({0, 1}), nullptr, surface);
  return surface;
}

// The distances from x of the (n + 1)^2 grid points of the extent, reduced
// by pick from start.
template <typename Pick>
double DenseReduce(const GxSurface& s, const GxExtent2d& e, const GxVector3d& x, int n, double start, Pick pick) {
  double best = start;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      GxVector3d p;
      s.EvaluatePoint(e.UMin() + (e.UMax() - e.UMin()) * i / n, e.VMin() + (e.VMax() - e.VMin()) * j / n, &p);
      best = pick(best, (p - x).Length());
    }
  return best;
}

// The smallest of them.
inline double DenseDistance(const GxSurface& s, const GxExtent2d& e, const GxVector3d& x, int n) {
  return DenseReduce(s, e, x, n, HUGE_VAL, [](double a, double b) { return std::min(a, b); });
}

// The largest distance from x of the same grid.
inline double DenseFarthest(const GxSurface& s, const GxExtent2d& e, const GxVector3d& x, int n) {
  return DenseReduce(s, e, x, n, 0.0, [](double a, double b) { return std::max(a, b); });
}

// A bicubic wave over [0, 1]^2 with two spans each way.
inline GxBSplineSurface* MakeWave(GxContext* context) {
  std::vector<GxVector3d> net;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      net.push_back({i / 4.0, j / 4.0, 0.3 * std::sin(2.0 * i / 4.0 + 1.0) * std::cos(1.5 * j / 4.0)});
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 3, 3, Points(net), Array<unsigned long>({4, 1, 4}),
                                             Array<unsigned long>({4, 1, 4}), Array<double>({0, 0.5, 1}),
                                             Array<double>({0, 0.5, 1}), nullptr, s);
  return s;
}

// A piece of the helix of radius 1 from angle a to b (degrees) climbing
// from z0 to z1, as a cubic over [0, 1] with n points of it as its control
// points (it lies off the cylinder by about the sagitta of their steps,
// along the normals).
inline GxBSplineCurve* MakeHelix(GxContext* context, double a, double b, double z0, double z1, int n = 24) {
  std::vector<GxVector3d> points;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / (n - 1), angle = (a + (b - a) * t) * M_PI / 180.0;
    points.push_back({std::cos(angle), std::sin(angle), z0 + (z1 - z0) * t});
  }
  std::vector<unsigned long> m(n - 2, 1);
  m.front() = m.back() = 4;
  std::vector<double> knots;
  for (int i = 0; i < n - 2; ++i) knots.push_back(double(i) / (n - 3));
  GxBSplineCurve* c = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, 3, Points(points), 0, Array(m), Array(knots), 0, nullptr,
                                           nullptr, c);
  return c;
}

inline void DeleteAll(GxTA<GxCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  curves.SetSize(0);
}

// The largest measure(uv(t), S(uv(t)), C(t)) over 51 samples of each uv
// curve and, where an image is hardest to start, at a tenth, a hundredth
// and so on to a millionth of it from either end; 1e300 when an evaluation
// fails.
template <typename Measure>
double WorstOverImages(const GxSurface& s, const GxCurve& c, const GxTA<GxCurve*>& uvCurves, Measure measure) {
  std::vector<double> at;
  for (int i = 0; i <= 50; ++i) at.push_back(i / 50.0);
  for (double f = 0.1; f > 5e-7; f *= 0.1) at.insert(at.end(), {f, 1.0 - f});
  double worst = 0.0;
  for (uint32_t k = 0; k < uvCurves.GetCount(); ++k) {
    GxExtent1d interval;
    uvCurves[k]->GetNaturalInterval(&interval);
    for (const double f : at) {
      const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * f;
      GxVector3d uv, p, q;
      if (uvCurves[k]->EvaluatePoint(t, &uv) != kGxSuccess || s.EvaluatePoint(uv.x, uv.y, &p) != kGxSuccess ||
          c.EvaluatePoint(t, &q) != kGxSuccess)
        return 1e300;
      worst = std::max(worst, measure(uv, p, q));
    }
  }
  return worst;
}

// The largest distance between C(t) and S(uv(t)) over the uv curves.
inline double ImageDeviation(const GxSurface& s, const GxCurve& c, const GxTA<GxCurve*>& uvCurves) {
  return WorstOverImages(s, c, uvCurves, [](const GxVector3d&, const GxVector3d& p, const GxVector3d& q) {
    return (p - q).Length();
  });
}

}  // namespace gxsurf
