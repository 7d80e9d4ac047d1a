#include "OcctSettledProperties.h"

#include <BRepAdaptor_Curve2d.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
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
// The peer's volume at this many times the accuracy asked, against which
// its figure at the accuracy must have settled.
constexpr double kCoarserVolume = 100.0;
// The column sum's rule per piece at both levels, doubled up to the
// largest until two successive sums agree; the samples per interval of a
// parameter curve where its crossings of the surface's knot lines are
// sought, and the bisections of each.
constexpr int kFirstColumnRule = 8;
constexpr int kLargestColumnRule = 32;
constexpr int kCrossingSamples = 16;
constexpr int kCrossingBisections = 60;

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

// The raw volume integrals of the columns down to the plane z = h through
// the reference point r: for each face with the outward normal n, the
// volume (z - h) n_z and its first and second moments about r
// (x, y, z / 2; xx, yy, zz / 3, xy, xz / 2, yz / 2 of the offsets).
struct Column {
  double volume = 0.0;
  std::array<double, 3> first{};
  std::array<double, 6> second{};
  void Add(const Column& c, double sign = 1.0) {
    volume += sign * c.volume;
    for (int k = 0; k < 3; ++k) first[k] += sign * c.first[k];
    for (int k = 0; k < 6; ++k) second[k] += sign * c.second[k];
  }
};

// One face's column integrals by Green's theorem in its parameter plane:
// along its parameter curves (their gaps closed by straight segments), of
// the integral along u from the face's smallest u to the curve point.
// Both levels are cut where the integrand's derivatives may jump (the
// curves' own intervals, the surface's knot lines and the curves'
// crossings of them) and summed with the Gauss rule of n points per piece.
class ColumnSum {
 public:
  ColumnSum(const TopoDS_Face& face, const double reference[3], int n)
      : m_face(TopoDS::Face(face.Oriented(TopAbs_FORWARD))), m_surface(BRep_Tool::Surface(m_face)), m_n(n),
        m_x(1, n), m_w(1, n) {
    for (int k = 0; k < 3; ++k) m_r[k] = reference[k];
    math::GaussPoints(n, m_x);
    math::GaussWeights(n, m_w);
    double u2, v1, v2;
    BRepTools::UVBounds(m_face, m_uBase, u2, v1, v2);
    if (Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(m_surface); !b.IsNull()) {
      for (int i = 1; i <= b->NbUKnots(); ++i) m_uKnots.push_back(b->UKnot(i));
      for (int i = 1; i <= b->NbVKnots(); ++i) m_vKnots.push_back(b->VKnot(i));
    }
  }

  Column Sum() {
    Column total;
    for (TopExp_Explorer w(m_face, TopAbs_WIRE); w.More(); w.Next()) {
      std::vector<std::pair<gp_Pnt2d, gp_Pnt2d>> ends;
      for (BRepTools_WireExplorer e(TopoDS::Wire(w.Current()), m_face); e.More(); e.Next()) {
        const BRepAdaptor_Curve2d curve(e.Current(), m_face);
        const bool reversed = e.Current().Orientation() == TopAbs_REVERSED;
        AddCurve(curve, reversed ? -1.0 : 1.0, total);
        gp_Pnt2d start = curve.Value(curve.FirstParameter()), end = curve.Value(curve.LastParameter());
        if (reversed) std::swap(start, end);
        ends.emplace_back(start, end);
      }
      for (std::size_t i = 0; i < ends.size(); ++i) AddSegment(ends[i].second, ends[(i + 1) % ends.size()].first, total);
    }
    return total;
  }

 private:
  // The integrals along u from the base to (u, v), times the weight.
  void AddInner(double u, double v, double weight, Column& out) const {
    std::vector<double> cuts{m_uBase};
    for (double k : m_uKnots)
      if ((k - m_uBase) * (u - k) > 0.0) cuts.push_back(k);
    cuts.push_back(u);
    std::sort(cuts.begin(), cuts.end());
    const double sense = u < m_uBase ? -1.0 : 1.0;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const double h = 0.5 * (cuts[c + 1] - cuts[c]), m = 0.5 * (cuts[c + 1] + cuts[c]);
      for (int i = 1; i <= m_n; ++i) {
        gp_Pnt p;
        gp_Vec du, dv;
        m_surface->D1(m + h * m_x(i), v, p, du, dv);
        const double d[3] = {p.X() - m_r[0], p.Y() - m_r[1], p.Z() - m_r[2]};
        const double c0 = sense * weight * m_w(i) * h * d[2] * du.Crossed(dv).Z();
        out.volume += c0;
        out.first[0] += c0 * d[0];
        out.first[1] += c0 * d[1];
        out.first[2] += c0 * d[2] / 2.0;
        out.second[0] += c0 * d[0] * d[0];
        out.second[1] += c0 * d[1] * d[1];
        out.second[2] += c0 * d[2] * d[2] / 3.0;
        out.second[3] += c0 * d[0] * d[1];
        out.second[4] += c0 * d[0] * d[2] / 2.0;
        out.second[5] += c0 * d[1] * d[2] / 2.0;
      }
    }
  }

  void AddCurve(const BRepAdaptor_Curve2d& curve, double sign, Column& out) const {
    const int intervals = curve.NbIntervals(GeomAbs_C2);
    TColStd_Array1OfReal bounds(1, intervals + 1);
    curve.Intervals(bounds, GeomAbs_C2);
    std::vector<double> cuts;
    for (int j = 1; j <= intervals + 1; ++j) cuts.push_back(bounds(j));
    for (int j = 1; j <= intervals; ++j)
      for (int direction = 0; direction < 2; ++direction)
        for (double k : direction == 0 ? m_uKnots : m_vKnots) {
          const auto apart = [&](double t) {
            const gp_Pnt2d q = curve.Value(t);
            return (direction == 0 ? q.X() : q.Y()) - k;
          };
          for (int i = 0; i < kCrossingSamples; ++i) {
            double a = bounds(j) + (bounds(j + 1) - bounds(j)) * i / kCrossingSamples;
            double b = bounds(j) + (bounds(j + 1) - bounds(j)) * (i + 1) / kCrossingSamples;
            const double fa = apart(a);
            if (!(fa * apart(b) < 0.0)) continue;
            for (int step = 0; step < kCrossingBisections; ++step) {
              const double m = 0.5 * (a + b);
              (apart(m) * fa > 0.0 ? a : b) = m;
            }
            cuts.push_back(0.5 * (a + b));
          }
        }
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const double h = 0.5 * (cuts[c + 1] - cuts[c]), m = 0.5 * (cuts[c + 1] + cuts[c]);
      for (int i = 1; i <= m_n; ++i) {
        gp_Pnt2d q;
        gp_Vec2d dq;
        curve.D1(m + h * m_x(i), q, dq);
        AddInner(q.X(), q.Y(), sign * m_w(i) * h * dq.Y(), out);
      }
    }
  }

  void AddSegment(const gp_Pnt2d& from, const gp_Pnt2d& to, Column& out) const {
    if (from.Distance(to) == 0.0) return;
    for (int i = 1; i <= m_n; ++i) {
      const double t = 0.5 + 0.5 * m_x(i);
      AddInner(from.X() + t * (to.X() - from.X()), from.Y() + t * (to.Y() - from.Y()),
               0.5 * m_w(i) * (to.Y() - from.Y()), out);
    }
  }

  TopoDS_Face m_face;
  Handle(Geom_Surface) m_surface;
  int m_n;
  math_Vector m_x, m_w;
  double m_r[3];
  double m_uBase = 0.0;
  std::vector<double> m_uKnots, m_vKnots;
};

// The column integrals of every face of the shape with the rule of n
// points, each face's taken with its orientation.
Column ColumnSumOf(const TopoDS_Shape& shape, const double reference[3], int n) {
  Column total;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face& face = TopoDS::Face(f.Current());
    total.Add(ColumnSum(face, reference, n).Sum(), face.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0);
  }
  return total;
}

bool ColumnsAgree(const Column& a, const Column& b, double share) {
  Raw x, y;
  x.area = a.volume, y.area = b.volume;
  x.first = a.first, y.first = b.first;
  x.second = a.second, y.second = b.second;
  return Agree(x, y, share);
}

// The volume properties from the settled column sum (false when the sums
// do not settle): the centre and the inertia about it.
bool SettledColumnSum(const TopoDS_Shape& shape, const double reference[3], double settled, physbench::Properties& p,
                      int& rule) {
  Column previous = ColumnSumOf(shape, reference, kFirstColumnRule);
  for (int n = 2 * kFirstColumnRule; n <= kLargestColumnRule; n *= 2) {
    Column next = ColumnSumOf(shape, reference, n);
    if (!ColumnsAgree(previous, next, settled)) {
      previous = next;
      continue;
    }
    // A body whose faces face inwards encloses the same volume.
    if (next.volume < 0.0) {
      Column flipped;
      flipped.Add(next, -1.0);
      next = flipped;
    }
    rule = n;
    p.volume = next.volume;
    double c[3], central[3][3];
    for (int k = 0; k < 3; ++k) {
      c[k] = next.first[k] / next.volume;
      p.volumeCentre[k] = reference[k] + c[k];
    }
    for (int k = 0; k < 6; ++k) {
      const int i = kPair[k][0], j = kPair[k][1];
      central[i][j] = central[j][i] = next.second[k] - next.volume * c[i] * c[j];
    }
    p.volumeInertia = {central[1][1] + central[2][2], central[0][0] + central[2][2], central[0][0] + central[1][1],
                       -central[0][1], -central[0][2], -central[1][2]};
    return true;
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

void SettledPeerVolume(const TopoDS_Shape& shape, double accuracy, double settled, const double reference[3],
                       physbench::Properties& p, std::string& how) {
  char text[400];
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
    // Its estimate may understate (Top: 9e-11, while the figure moves by
    // 1e-7 with the accuracy): the figure must also hold at a coarser
    // accuracy, or the column sum stands for it.
    GProp_GProps coarser;
    BRepGProp::VolumePropertiesGK(shape, coarser, plane, kCoarserVolume * accuracy, false, true, true, true);
    int rule = 0;
    if (std::fabs(coarser.Mass() - volume.Mass()) > settled * std::fabs(volume.Mass()) &&
        SettledColumnSum(shape, reference, settled, p, rule)) {
      std::snprintf(text, sizeof text,
                    "; volume by a Gauss sum of %d points per piece of the columns down to z = %.6g over each face "
                    "along its parameter curves (BRepGProp's Gauss-Kronrod volume against that plane, %.12g at the "
                    "accuracy with an estimate of %.3g and %.12g at %g times it, has not settled)",
                    rule, reference[2], volume.Mass(), estimate, coarser.Mass(), kCoarserVolume);
      how += text;
      return;
    }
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
  SettledPeerVolume(shape, accuracy, settled, reference, p, how);
  return p;
}

}  // namespace realparts
