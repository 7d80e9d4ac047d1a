/*
 * Holds a B-spline curve as one data block, with a span table derived from its knots to help
 * evaluation. The creation functions check their input, build a block in a context and hand it to
 * a new curve object, which frees it later unless it is marked borrowed. Code that replaces the
 * block must call DataChanged afterwards, or the table would describe the old knots. Readers go
 * through GetCurveData or CheckedData, which first try to build a block that is still absent.
 */
#include "geomlib/curves/GxBSplineCurve.h"

#include <cmath>
#include <cstdio>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/curves/GxArcConstruction.h"
#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwConstruction.h"
#include "geomlib/nurbs/GwCurveEvaluation.h"
#include "geomlib/nurbs/GwCurveDump.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwPoints.h"

namespace {

GxVector3d Cartesian(const GwPoint& point) {
  const GwPoint c = GwToCartesian(point);
  return {c.x, c.y, c.z};
}

// One block of the curve: the control points (homogeneous when weights are
// given and not all equal; planar for dimension 2) and the knots, checked
// as a whole. Null with the status when the data makes no curve.
GwCurve* MakeCurveBlock(GxContext* context, uint32_t dimension, uint32_t degree, const GxVector3d* points,
                        uint32_t count, const double* weights, const double* knots, uint32_t knotCount,
                        GxStatus* status) {
  *status = kGxBadArgument;
  // A B-spline needs exactly count + degree + 1 knots: four points of degree 3 take eight.
  if (count < 2 || degree < 1 || degree > kGwMaxDegree || count <= degree || knotCount != count + degree + 1) {
    return nullptr;
  }
  bool rational = false;
  if (weights != nullptr) {
    for (uint32_t i = 0; i < count; ++i) {
      const double w = std::fabs(weights[i]);
      // Written as a negated range test so that a NaN weight is refused as well.
      if (!(w >= 0.001 && w <= 1000.0)) return nullptr;
      // Equal weights cancel out of the rational quotient, so weights of 2, 2, 2 give a plain
      // curve with its points stored unscaled.
      if (weights[i] != weights[0]) rational = true;
    }
  }
  // The block is sized by highest index, not by count: a line with two points and four knots
  // passes 1 and 3.
  GwCurve* curve = GwAllocCurve(count - 1, static_cast<uint16_t>(degree), knotCount - 1, context);
  if (curve == nullptr) {
    *status = kGxOutOfMemory;
    return nullptr;
  }
  for (uint32_t i = 0; i < knotCount; ++i) curve->knots->knots[i] = knots[i];
  for (uint32_t i = 0; i < count; ++i) {
    GwPoint& p = curve->points->points[i];
    const double w = rational ? weights[i] : 1.0;
    // Rational points are stored already multiplied by their weight: (2, 4, 0) with weight 0.5
    // becomes (1, 2, 0) with w 0.5.
    p.x = points[i].x * w;
    p.y = points[i].y * w;
    // A planar curve carries a marker in z, so the z of the input point is ignored.
    p.z = dimension == 2 ? kGwPlanarZ : points[i].z * w;
    p.w = rational ? w : kGwNonRationalW;
  }
  // The knots have not been looked at until this check of the finished block. On failure the
  // status is still the kGxBadArgument set at the top, and the block is freed because no one else
  // holds it.
  if (GwCheckCurve(curve) != 0) {
    GxFree(curve);
    return nullptr;
  }
  *status = kGxSuccess;
  return curve;
}

}  // namespace

GxBSplineCurve::GxBSplineCurve(uint32_t dimension) : GxCurve(dimension) {}

// Duplicates the source, which stays with the caller. A constructor has no status to return, so a
// null source or a failed copy shows only as a curve without data and without a created event.
GxBSplineCurve::GxBSplineCurve(uint32_t dimension, const GwCurve* source) : GxCurve(dimension) {
  if (source != nullptr) m_pCurve = GwDuplicateCurve(source, GetContext());
  DataChanged();
  if (m_pCurve != nullptr) Notify(kGxEventCreated, nullptr, nullptr);
}

// Keeps the pointer it is given without copying. With borrowed 0 the curve becomes the owner and
// will free the block; otherwise the block must outlive its use here, and no created event is
// sent.
GxBSplineCurve::GxBSplineCurve(GwCurve* data, uint32_t dimension, int32_t borrowed)
    : GxCurve(dimension), m_pCurve(data), m_iBorrowed(borrowed) {
  DataChanged();
  if (m_pCurve != nullptr && borrowed == 0) Notify(kGxEventCreated, nullptr, nullptr);
}

// The new curve gets its own duplicate of the block, so the two curves can be changed or destroyed
// in either order. Reading the source may first make it build its data.
GxBSplineCurve::GxBSplineCurve(const GxBSplineCurve& source)
    : GxCurve(source), m_uiKnotType(source.m_uiKnotType), m_uiCurveForm(source.m_uiCurveForm) {
  const GwCurve* data = source.GetCurveData();
  if (data == nullptr) {
    const_cast<GxBSplineCurve&>(source).EnsureBuilt();
    data = source.m_pCurve;
  }
  if (data != nullptr) m_pCurve = GwDuplicateCurve(data, GetContext());
  DataChanged();
  if (m_pCurve != nullptr) Notify(kGxEventCreated, nullptr, nullptr);
}

// Takes over the base part, knot type and form but not the block, and therefore sends no created
// event.
GxBSplineCurve::GxBSplineCurve(const GxBSplineCurve& source, WithoutData)
    : GxCurve(source), m_uiKnotType(source.m_uiKnotType), m_uiCurveForm(source.m_uiCurveForm) {}

GxBSplineCurve::~GxBSplineCurve() { DropData(); }

void GxBSplineCurve::DropData() {
  if (m_pCurve == nullptr) return;
  if (m_iBorrowed == 0) {
    // Sent before the block is freed, so whoever handles the event can still read the data.
    Notify(kGxEventDestroyed, nullptr, nullptr);
    GxFree(m_pCurve);
  }
  m_pCurve = nullptr;
  m_iBorrowed = 0;
  m_uiClosureFlags = 0;
  // With no block left this empties the span table, which would otherwise describe freed knots.
  DataChanged();
}

// Takes ownership of the block. It must not be the one the curve already owns, because DropData
// frees that first. Null simply leaves the curve without data.
void GxBSplineCurve::AdoptData(GwCurve* data) {
  DropData();
  m_pCurve = data;
  m_iBorrowed = 0;
  DataChanged();
  if (data != nullptr) Notify(kGxEventCreated, nullptr, nullptr);
}

// Rebuilds the span table for the present block. Only an owned, non-empty block gets one; in the
// other cases the table is left empty, which EvaluateRows reads as a sign to do without.
void GxBSplineCurve::DataChanged() {
  const uint32_t size = m_pCurve != nullptr && m_iBorrowed == 0 && !GwIsCurveEmpty(m_pCurve)
                            ? GwSpanTableSize(m_pCurve->knots, m_pCurve->p)
                            : 0;
  m_aSpanInverse.SetSize(size);
  // A failed allocation is not reported: the table is emptied and evaluation takes the path that
  // needs none.
  if (size == 0 || m_aSpanInverse.GetCount() != size) {
    m_aSpanInverse.SetSize(0);
    return;
  }
  GwFillSpanTable(m_pCurve->knots, m_pCurve->p, m_aSpanInverse.GetData(), &m_dSpanScale);
}

int GxBSplineCurve::EvaluateRows(const GwCurve* data, double u, uint16_t side, uint32_t order,
                                 double (*rows)[3]) const {
  // The table belongs to the knots of this curve's own block, so data from elsewhere must not be
  // evaluated with it.
  if (data == m_pCurve && m_aSpanInverse.GetCount() != 0) {
    return GwEvaluateCurveFromTable(data, m_aSpanInverse.GetData(), m_dSpanScale, u, side, order, rows);
  }
  return GwEvaluateCurveDerivatives(data, u, side, order, rows);
}

GxStatus GxBSplineCurve::EnsureBuilt() { return m_pCurve != nullptr ? kGxSuccess : BuildBSplineData(); }

// There is nothing here to build from, so a curve without a block reports an error instead of
// making one.
GxStatus GxBSplineCurve::BuildBSplineData() { return m_pCurve != nullptr ? kGxSuccess : kGxBadArgument; }

const GwCurve* GxBSplineCurve::GetCurveData() const {
  // Building the data lazily does not change the curve.
  if (m_pCurve == nullptr) const_cast<GxBSplineCurve*>(this)->EnsureBuilt();
  return m_pCurve;
}

// Adds to GetCurveData the test for an empty curve, so that callers may read points and knots
// after success. The pointer is written on failure too and must not be used then.
GxStatus GxBSplineCurve::CheckedData(const GwCurve** data) const {
  *data = GetCurveData();
  return *data != nullptr && !GwIsCurveEmpty(*data) ? kGxSuccess : kGxBadArgument;
}

GxStatus GxBSplineCurve::SetDefinition(uint32_t, const GwCurve* source) {
  if (source == nullptr) return kGxBadArgument;
  // Copying comes first: if it fails the curve is unchanged and no event has been sent. It also
  // lets the source be this curve's own block, which is freed further down.
  GwCurve* copy = GwDuplicateCurve(source, GetContext());
  if (copy == nullptr) return kGxOutOfMemory;
  // Sent while the old block is still in place; the matching changed event follows only when the
  // new block and its table are ready.
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  if (m_pCurve != nullptr && m_iBorrowed == 0) GxFree(m_pCurve);
  m_pCurve = copy;
  m_iBorrowed = 0;
  m_uiClosureFlags = 0;
  DataChanged();
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxBSplineCurve::Copy(GxContext* context, GxCurve** copy) const {
  *copy = new (context) GxBSplineCurve(*this);
  return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
}

// Returns Cartesian points with their weights apart, not the weighted form in which the block
// stores them.
GxStatus GxBSplineCurve::GetControlPointsAndWeights(GxTA<GxVector3d>& points, GxTA<double>& weights) const {
  const GwCurve* data = nullptr;
  if (CheckedData(&data) != kGxSuccess) return kGxBadArgument;
  // The block stores the highest index, hence the added one.
  const uint32_t count = data->points->n + 1;
  points.SetSize(count);
  weights.SetSize(count);
  // SetSize returns nothing that is checked here, so a failed allocation is noticed by the count.
  if (points.GetCount() != count || weights.GetCount() != count) return kGxOutOfMemory;
  bool rational = false;
  for (uint32_t i = 0; i < count; ++i) {
    const GwPoint& p = data->points->points[i];
    points[i] = Cartesian(p);
    if (p.w != kGwNonRationalW) {
      weights[i] = p.w;
      rational = true;
    } else {
      weights[i] = 1.0;
    }
  }
  // An empty array tells the caller that the curve is not rational. CreateWithMultiplicities wants
  // one weight per point, so pass it a null pointer in that case, not the empty array.
  if (!rational) weights.SetSize(0);
  return kGxSuccess;
}

GxStatus GxBSplineCurve::GetDefinition(uint32_t* dimension, uint32_t* degree, GxTA<GxVector3d>& points,
                                       uint32_t* form, GxTA<unsigned long>& multiplicities, GxTA<double>& knots,
                                       uint32_t* knotType, GxTA<double>& weights) const {
  const GwCurve* data = nullptr;
  if (CheckedData(&data) != kGxSuccess) return kGxBadArgument;
  *dimension = GetDimension();
  *form = m_uiCurveForm;
  *knotType = m_uiKnotType;
  *degree = data->p;
  // Knots come back as values with multiplicities, the form CreateWithMultiplicities takes. A
  // failure from here on leaves the outputs above already written.
  const GxStatus status = GetKnots(knots, &multiplicities);
  if (status != kGxSuccess) return status;
  return GetControlPointsAndWeights(points, weights);
}

GxStatus GxBSplineCurve::DumpToFile(const char* path) const {
  const GwCurve* data = nullptr;
  if (path == nullptr || CheckedData(&data) != kGxSuccess) return kGxBadArgument;
  // Append mode keeps earlier dumps, so several curves can go into one file.
  std::FILE* file = std::fopen(path, "a+");
  if (file == nullptr) return kGxBadArgument;
  const bool written = std::fprintf(file, "Curve Type: %d\n", static_cast<int>(kGxClassBSplineCurve)) > 0 &&
                       GwDumpCurve(data, file) == 0;
  // The file is closed even after a failed write, and the result counts because buffered output
  // may fail only at this point.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? kGxSuccess : kGxBadArgument;
}

// Expands the knots by their multiplicities, builds the curve in work memory and wraps a checked
// copy in a new object. Four points of degree 3 with knots 0 and 1, each of multiplicity 4, give
// the eight knots needed. The caller's curve pointer is written only on success.
GxStatus GxBSplineCurve::CreateWithMultiplicities(GxContext* context, uint32_t dimension, uint32_t degree,
                                                  const GxTA<GxVector3d>& points, uint32_t form,
                                                  const GxTA<unsigned long>& multiplicities,
                                                  const GxTA<double>& knots, uint32_t knotType,
                                                  const GxTA<double>* weights, const double* interval,
                                                  GxBSplineCurve*& curve) {
  if ((dimension != 2 && dimension != 3) || degree < 1 || degree > kGwMaxDegree) return kGxDegenerate;
  if (weights != nullptr && weights->GetCount() != points.GetCount()) return kGxDegenerate;
  if (multiplicities.GetCount() != knots.GetCount()) return kGxBadArgument;
  // The expanded vector can be no longer than the points need; longer
  // multiplicities are refused before anything is allocated.
  const uint64_t needed = static_cast<uint64_t>(points.GetCount()) + degree + 1;
  uint64_t total = 0;
  for (uint32_t i = 0; i < multiplicities.GetCount(); ++i) {
    total += multiplicities[i];
    if (total > needed) return kGxBadArgument;
  }
  if (total != needed) return kGxBadArgument;
  GxTA<double> expanded;
  expanded.SetSize(static_cast<uint32_t>(total));
  // Comparing with the 64-bit total also catches a size that the 32-bit cast has cut short.
  if (expanded.GetCount() != total) return kGxOutOfMemory;
  uint32_t k = 0;
  for (uint32_t i = 0; i < knots.GetCount(); ++i) {
    for (unsigned long j = 0; j < multiplicities[i]; ++j) expanded[k++] = knots[i];
  }
  const uint32_t count = points.GetCount();
  if (count <= degree) return kGxBadArgument;
  // Without an interval the curve keeps the range of its knots; with one it
  // is clamped to it.
  const double a = interval != nullptr ? interval[0] : expanded[degree];
  // The curve's range runs from knot degree to knot count. For five points of degree 3, k is 9 and
  // the ends are the knots at indices 3 and 5.
  const double b = interval != nullptr ? interval[1] : expanded[k - 1 - degree];
  GxTA<double> ones;
  GxTA<double> xyz;
  xyz.SetSize(3 * count);
  // The construction is always given weights, so a curve without them gets an array of ones.
  if (weights == nullptr) {
    ones.SetSize(count);
    for (uint32_t i = 0; i < count; ++i) ones[i] = 1.0;
  }
  if (xyz.GetCount() != 3 * count || (weights == nullptr && ones.GetCount() != count)) return kGxOutOfMemory;
  for (uint32_t i = 0; i < count; ++i) {
    xyz[3 * i] = points[i].x;
    xyz[3 * i + 1] = points[i].y;
    xyz[3 * i + 2] = dimension == 2 ? kGwPlanarZ : points[i].z;
  }
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve built;
  GwInitCurve(&built);
  GwCurve* data = nullptr;
  if (GwMakeCurveFromData(count - 1, degree, expanded.GetData(), weights != nullptr ? weights->GetData() : ones.GetData(),
                          reinterpret_cast<const double(*)[3]>(xyz.GetData()), a, b, &built, &work) == 0 &&
      GwCheckCurve(&built) == 0) {
    // The copy must be made before the work memory is released, and it is the copy that the new
    // object will own.
    data = GwDuplicateCurve(&built, context);
    GwFreeWorkMemory(&work);
    if (data == nullptr) return kGxOutOfMemory;
  } else {
    GwFreeWorkMemory(&work);
    return kGxBadArgument;
  }
  GxBSplineCurve* made = new (context) GxBSplineCurve(data, dimension, 0);
  if (made == nullptr) {
    // No object has taken over the block, so it has to be freed here.
    GxFree(data);
    return kGxOutOfMemory;
  }
  made->m_uiKnotType = knotType;
  made->m_uiCurveForm = form;
  curve = made;
  return kGxSuccess;
}

GxStatus GxBSplineCurve::CreateLine(GxContext* context, uint32_t dimension, const GxVector3d& start,
                                    const GxVector3d& end, GxBSplineCurve*& curve) {
  if (dimension != 2 && dimension != 3) return kGxDegenerate;
  // The limit is on the squared length, so points closer than 1e-12 are refused, as are NaN
  // coordinates.
  if (!((end - start).SquaredLength() >= 1e-24)) return kGxDegenerate;
  const GxVector3d points[2] = {start, end};
  // Doubled end knots make a degree 1 curve start and end at its two points: parameter 0 gives the
  // start, 0.5 the middle and 1 the end.
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  GxStatus status = kGxSuccess;
  GwCurve* data = MakeCurveBlock(context, dimension, 1, points, 2, nullptr, knots, 4, &status);
  if (data == nullptr) return status;
  GxBSplineCurve* made = new (context) GxBSplineCurve(data, dimension, 0);
  if (made == nullptr) {
    GxFree(data);
    return kGxOutOfMemory;
  }
  made->m_uiCurveForm = kGxCurveFormLine;
  curve = made;
  return kGxSuccess;
}

// CreateLine refuses coincident ends, so a curve that stays at one point is made here from the
// same point twice. Two knots of multiplicity 2 give the four that two points of degree 1 need.
GxStatus GxBSplineCurve::CreatePointCurve(GxContext* context, uint32_t dimension, const GxVector3d& point,
                                          GxBSplineCurve*& curve) {
  if (dimension != 2 && dimension != 3) return kGxDegenerate;
  GxTA<GxVector3d> points;
  points.Add(point);
  points.Add(point);
  GxTA<unsigned long> multiplicities;
  multiplicities.Add(2);
  multiplicities.Add(2);
  GxTA<double> knots;
  knots.Add(0.0);
  knots.Add(1.0);
  return CreateWithMultiplicities(context, dimension, 1, points, kGxCurveFormGeneral, multiplicities, knots, 1,
                                  nullptr, nullptr, curve);
}

// The frame holds the origin, then the x axis, then the y axis, three numbers each. The axes may
// have any length that can be normalized, since the radii alone set the size. Angles are degrees
// from 0 to 360.
GxStatus GxBSplineCurve::CreateEllipticArc(GxContext* context, uint32_t dimension, const double frame[9],
                                           double majorRadius, double minorRadius, double startAngle,
                                           double endAngle, uint32_t kind, GxBSplineCurve*& curve) {
  if ((dimension != 2 && dimension != 3) || !(startAngle >= 0.0 && startAngle <= 360.0) ||
      !(endAngle >= 0.0 && endAngle <= 360.0) || !(majorRadius >= 1e-12) || !(minorRadius >= 1e-12)) {
    return kGxDegenerate;
  }
  if (kind > 1) return kGxDegenerate;
  GxVector3d x{frame[3], frame[4], frame[5]};
  GxVector3d y{frame[6], frame[7], frame[8]};
  if (x.Normalize() != kGxSuccess || y.Normalize() != kGxSuccess) return kGxDegenerate;
  GxStatus status = kGxSuccess;
  GwCurve* data = GxMakeEllipticArcCurve(context, dimension, {frame[0], frame[1], frame[2]}, x, y, majorRadius,
                                         minorRadius, startAngle, endAngle, kind == 0 ? kGwArcQuadratic : kGwArcQuintic,
                                         &status);
  // Only running out of memory keeps its own status; other construction failures reach the caller
  // as kGxBadArgument.
  if (data == nullptr) return status == kGxOutOfMemory ? status : kGxBadArgument;
  GxBSplineCurve* made = new (context) GxBSplineCurve(data, dimension, 0);
  if (made == nullptr) {
    GxFree(data);
    return kGxOutOfMemory;
  }
  made->m_uiCurveForm = kGxCurveFormEllipticArc;
  curve = made;
  return kGxSuccess;
}

GxStatus GxBSplineCurve::CreateCircularArc(GxContext* context, uint32_t dimension, const double frame[9],
                                           double radius, double startAngle, double endAngle, uint32_t kind,
                                           GxBSplineCurve*& curve) {
  const GxStatus status =
      CreateEllipticArc(context, dimension, frame, radius, radius, startAngle, endAngle, kind, curve);
  // The elliptic form set by CreateEllipticArc is replaced only on success, because after a
  // failure curve has not been assigned.
  if (status == kGxSuccess) curve->m_uiCurveForm = kGxCurveFormCircularArc;
  return status;
}
