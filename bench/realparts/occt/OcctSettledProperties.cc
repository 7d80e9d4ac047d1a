#include "OcctSettledProperties.h"

#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Mat.hxx>
#include <gp_Pln.hxx>
#include <math.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace realparts {

namespace {

// A face's estimate above this many times the accuracy asked has not
// settled.
constexpr double kUnsettledEstimate = 100.0;
// The Gauss sum's rule per knot cell and direction, doubled up to the
// largest until two successive sums agree to the share asked.
constexpr int kFirstCellRule = 4;
constexpr int kLargestCellRule = 32;

// The raw surface integrals of a set of faces about the origin: area,
// first moments and the second moments x_i x_j (xx, yy, zz, xy, xz, yz).
struct Raw {
  double area = 0.0;
  std::array<double, 3> first{};
  std::array<double, 6> second{};
  void Add(const Raw& r) {
    area += r.area;
    for (int k = 0; k < 3; ++k) first[k] += r.first[k];
    for (int k = 0; k < 6; ++k) second[k] += r.second[k];
  }
};

constexpr int kPair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};

// From BRepGProp's figures: the matrix of inertia about the centre holds
// the moments on its diagonal and the negated products off it.
Raw RawOf(const GProp_GProps& props) {
  Raw r;
  r.area = props.Mass();
  const gp_Pnt g = props.CentreOfMass();
  const double c[3] = {g.X(), g.Y(), g.Z()};
  const gp_Mat m = props.MatrixOfInertia();
  double central[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) central[i][j] = i == j ? 0.0 : -m(i + 1, j + 1);
  const double trace = 0.5 * (m(1, 1) + m(2, 2) + m(3, 3));
  for (int i = 0; i < 3; ++i) central[i][i] = trace - m(i + 1, i + 1);
  for (int k = 0; k < 3; ++k) r.first[k] = r.area * c[k];
  for (int k = 0; k < 6; ++k) {
    const int i = kPair[k][0], j = kPair[k][1];
    r.second[k] = central[i][j] + r.area * c[i] * c[j];
  }
  return r;
}

void StoreSurface(const Raw& r, physbench::Properties& p) {
  p.area = r.area;
  double central[3][3];
  for (int k = 0; k < 3; ++k) p.surfaceCentre[k] = r.first[k] / r.area;
  for (int k = 0; k < 6; ++k) {
    const int i = kPair[k][0], j = kPair[k][1];
    central[i][j] = central[j][i] = r.second[k] - r.area * p.surfaceCentre[i] * p.surfaceCentre[j];
  }
  p.surfaceInertia = {central[1][1] + central[2][2], central[0][0] + central[2][2], central[0][0] + central[1][1],
                      -central[0][1], -central[0][2], -central[1][2]};
}

// The Gauss sum of the surface integrals over the parameter rectangle with
// the rule of n points per direction in every knot cell.
Raw CellSum(const Geom_BSplineSurface& surface, const std::vector<double>& u, const std::vector<double>& v, int n) {
  math_Vector x(1, n), w(1, n);
  math::GaussPoints(n, x);
  math::GaussWeights(n, w);
  Raw total;
  for (std::size_t a = 0; a + 1 < u.size(); ++a)
    for (std::size_t b = 0; b + 1 < v.size(); ++b) {
      const double hu = 0.5 * (u[a + 1] - u[a]), mu = 0.5 * (u[a + 1] + u[a]);
      const double hv = 0.5 * (v[b + 1] - v[b]), mv = 0.5 * (v[b + 1] + v[b]);
      Raw cell;
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          gp_Pnt p;
          gp_Vec du, dv;
          surface.D1(mu + hu * x(i), mv + hv * x(j), p, du, dv);
          const double weight = w(i) * w(j) * hu * hv * du.Crossed(dv).Magnitude();
          const double c[3] = {p.X(), p.Y(), p.Z()};
          cell.area += weight;
          for (int k = 0; k < 3; ++k) cell.first[k] += weight * c[k];
          for (int k = 0; k < 6; ++k) cell.second[k] += weight * c[kPair[k][0]] * c[kPair[k][1]];
        }
      total.Add(cell);
    }
  return total;
}

// Whether two sums agree to the share in every entry: the area, and each
// first and second moment against the largest of its kind (an entry near
// zero is settled to the size of its kind's others).
bool Agree(const Raw& a, const Raw& b, double share) {
  if (!(std::fabs(b.area - a.area) <= share * std::fabs(b.area))) return false;
  const auto agree = [share](const double* x, const double* y, int n) {
    double largest = 0.0, apart = 0.0;
    for (int k = 0; k < n; ++k) {
      largest = std::max(largest, std::fabs(y[k]));
      apart = std::max(apart, std::fabs(y[k] - x[k]));
    }
    return apart <= share * largest;
  };
  return agree(a.first.data(), b.first.data(), 3) && agree(a.second.data(), b.second.data(), 6);
}

// The sum over a face that spans its whole B-spline surface, settled when
// two successive rules agree to the share in every entry; false for any
// other face, or when the sums do not settle.
bool SettledFaceSum(const TopoDS_Face& face, double settled, Raw& out, int& rule) {
  Handle(Geom_BSplineSurface) surface = Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(face));
  if (surface.IsNull()) return false;
  double u1, u2, v1, v2, fu1, fu2, fv1, fv2;
  surface->Bounds(u1, u2, v1, v2);
  BRepTools::UVBounds(face, fu1, fu2, fv1, fv2);
  const double du = 1e-9 * (u2 - u1), dv = 1e-9 * (v2 - v1);
  if (std::fabs(fu1 - u1) > du || std::fabs(fu2 - u2) > du || std::fabs(fv1 - v1) > dv || std::fabs(fv2 - v2) > dv)
    return false;
  int wires = 0;
  for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) ++wires;
  if (wires != 1) return false;
  std::vector<double> u, v;
  for (int i = 1; i <= surface->NbUKnots(); ++i) u.push_back(surface->UKnot(i));
  for (int i = 1; i <= surface->NbVKnots(); ++i) v.push_back(surface->VKnot(i));
  Raw previous = CellSum(*surface, u, v, kFirstCellRule);
  for (int n = 2 * kFirstCellRule; n <= kLargestCellRule; n *= 2) {
    const Raw next = CellSum(*surface, u, v, n);
    if (Agree(previous, next, settled)) {
      out = next;
      rule = n;
      return true;
    }
    previous = next;
  }
  return false;
}

}  // namespace

physbench::Properties SettledPeerSurface(const TopoDS_Shape& shape, double accuracy, double settled,
                                         std::string& how) {
  physbench::Properties p;
  char text[200];
  // Face by face, a face whose estimate has not settled summed over its
  // knot cells where it spans its surface.
  Raw surface;
  how = "surface by BRepGProp at the accuracy";
  bool summed = false;
  int index = 0;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next(), ++index) {
    GProp_GProps props;
    const double estimate = BRepGProp::SurfaceProperties(f.Current(), props, accuracy);
    Raw sum;
    int rule = 0;
    if (estimate > kUnsettledEstimate * accuracy && SettledFaceSum(TopoDS::Face(f.Current()), settled, sum, rule)) {
      std::snprintf(text, sizeof text, "; face %d (its estimate %.3g) by a Gauss sum of %d by %d points in each knot cell",
                    index, estimate, rule, rule);
      how += text;
      surface.Add(sum);
      summed = true;
    } else {
      surface.Add(RawOf(props));
    }
  }
  if (summed) {
    StoreSurface(surface, p);
  } else {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, accuracy);
    p.area = props.Mass();
    const gp_Pnt c = props.CentreOfMass();
    p.surfaceCentre = {c.X(), c.Y(), c.Z()};
    const gp_Mat m = props.MatrixOfInertia();
    p.surfaceInertia = {m(1, 1), m(2, 2), m(3, 3), m(1, 2), m(1, 3), m(2, 3)};
  }
  p.ok = true;
  return p;
}

void SettledPeerVolume(const TopoDS_Shape& shape, double accuracy, const double reference[3],
                       physbench::Properties& p, std::string& how) {
  char text[200];
  // BRepGProp measures the columns against a plane from its image through
  // the origin (a unit square at z = 1 against the plane z = 1 gives a
  // volume of 2), so the plane is given through the reflected height.
  GProp_GProps volume;
  const gp_Pln plane(gp_Pnt(reference[0], reference[1], -reference[2]), gp_Dir(0.0, 0.0, 1.0));
  const double estimate = BRepGProp::VolumePropertiesGK(shape, volume, plane, accuracy, false, true, true, true);
  if (estimate < 0.0) {
    volume = GProp_GProps();
    BRepGProp::VolumeProperties(shape, volume, accuracy);
    how += "; volume by BRepGProp at the accuracy (its Gauss-Kronrod volume against our plane failed)";
  } else {
    std::snprintf(text, sizeof text, "; volume by BRepGProp's Gauss-Kronrod volume against z = %.6g (estimate %.3g)",
                  reference[2], estimate);
    how += text;
  }
  p.volume = volume.Mass();
  const gp_Pnt g = volume.CentreOfMass();
  p.volumeCentre = {g.X(), g.Y(), g.Z()};
  const gp_Mat m = volume.MatrixOfInertia();
  p.volumeInertia = {m(1, 1), m(2, 2), m(3, 3), m(1, 2), m(1, 3), m(2, 3)};
}

physbench::Properties SettledPeerProperties(const TopoDS_Shape& shape, double accuracy, double settled,
                                            const double reference[3], std::string& how) {
  physbench::Properties p = SettledPeerSurface(shape, accuracy, settled, how);
  SettledPeerVolume(shape, accuracy, reference, p, how);
  return p;
}

}  // namespace realparts
