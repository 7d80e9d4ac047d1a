// Curves made from a B-spline curve: moved by a frame, mirrored in a
// frame's plane, projected onto a plane, offset in a plane, and the part
// over an interval.
#include <algorithm>
#include <cmath>
#include <optional>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxOffsetCurve.h"
#include "geomlib/nurbs/GwConstruction.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwCurveSegments.h"

namespace {

// A copy of the data in the context, mapped by the matrix; null on failure.
GwCurve* MappedCopy(const GwCurve* data, const GxMatrix4 matrix, GxContext* context) {
  // The result is a separate block that the caller owns, so a transformation that fails half way
  // leaves the source data as it was.
  GwCurve* copy = GwDuplicateCurve(data, context);
  if (copy == nullptr) return nullptr;
  if (GwTransformCurve(copy, matrix) != 0) {
    GxFree(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

// The moved block is made completely before the first event is sent, so a failure leaves the curve
// unchanged and its listeners untold. Borrowed data is replaced by an owned block, which ends the
// link to the lender's data.
GxStatus GxBSplineCurve::Transform(const GxAxis2Placement& frame, const double* scale) {
  if (EnsureBuilt() != kGxSuccess || m_pCurve == nullptr) return kGxBadArgument;
  GxMatrix4 matrix;
  frame.GetMatrix(matrix);
  // Column c multiplies coordinate c of a point, so scaling columns acts before the frame's
  // rotation, and the fourth column is left alone. A scale of {2, 1, 1} doubles x along the
  // curve's own axis, not along the frame's.
  if (scale != nullptr) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) matrix[r][c] *= scale[c];
    }
  }
  GwCurve* moved = MappedCopy(m_pCurve, matrix, GetContext());
  if (moved == nullptr) return kGxBadArgument;
  Notify(kGxEventAboutToChange, nullptr, nullptr);
  if (m_iBorrowed == 0) GxFree(m_pCurve);
  m_pCurve = moved;
  m_iBorrowed = 0;
  // A stored answer about smooth closure belongs to the old points, so it has to be found again.
  m_uiClosureFlags = 0;
  // This has to follow the assignments of both the pointer and the borrowed flag: the span table
  // is filled from the new knots for owned data but emptied for borrowed data.
  DataChanged();
  Notify(kGxEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

// The copy is a reflection: it takes the frame's mirror matrix, where Transform takes the
// placement matrix. Analytic curves are mirrored through their B-spline data, and the result is a
// plain B-spline.
GxStatus GxBSplineCurve::CreateTransformedCopy(GxContext* context, const GxAxis2Placement& frame,
                                               GxCurve** curve) const {
  *curve = nullptr;
  const GwCurve* data = GetCurveData();
  if (data == nullptr) return kGxBadArgument;
  GxMatrix4 mirror;
  frame.GetMirrorMatrix(mirror);
  GwCurve* mirrored = MappedCopy(data, mirror, context);
  if (mirrored == nullptr) return kGxBadArgument;
  // The 0 makes the block owned by the new curve. Until that object exists nothing else holds the
  // block, hence the explicit free when the allocation fails.
  GxBSplineCurve* made = new (context) GxBSplineCurve(mirrored, GetDimension(), 0);
  if (made == nullptr) {
    GxFree(mirrored);
    return kGxOutOfMemory;
  }
  *curve = made;
  return kGxSuccess;
}

GxStatus GxBSplineCurve::ProjectOntoPlane(GxContext* context, uint32_t kind, const GxVector3d& planePoint,
                                          const GxVector3d& planeNormal, const GxVector3d& directionOrEye,
                                          GxCurve** curve) const {
  *curve = nullptr;
  // Kind 0 projects in parallel along directionOrEye; kind 1 projects centrally, with
  // directionOrEye as the eye point.
  if (kind > 1) return kGxBadArgument;
  const GwCurve* data = GetCurveData();
  if (data == nullptr) return kGxBadArgument;
  GwCurve* copy = GwDuplicateCurve(data, context);
  if (copy == nullptr) return kGxOutOfMemory;
  const double point[3] = {planePoint.x, planePoint.y, planePoint.z};
  const double normal[3] = {planeNormal.x, planeNormal.y, planeNormal.z};
  const double along[3] = {directionOrEye.x, directionOrEye.y, directionOrEye.z};
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve projected;
  GwInitCurve(&projected);
  const int failed = GwProjectCurveOnPlane(copy, point, normal, along, kind == 0 ? kGwProjectParallel : kGwProjectCentral,
                                           &projected, &work);
  // The projected record is built with the work memory, so it must be duplicated into the context
  // before that memory is freed.
  GwCurve* result = failed == 0 ? GwDuplicateCurve(&projected, context) : nullptr;
  GwFreeWorkMemory(&work);
  GxFree(copy);
  // A projection that failed is reported as degenerate; one that succeeded but could not be
  // duplicated is a lack of memory.
  if (result == nullptr) return failed != 0 ? kGxDegenerate : kGxOutOfMemory;
  // The dimension is 3 even for a planar source, since the target plane may lie anywhere in space.
  GxBSplineCurve* made = new (context) GxBSplineCurve(result, 3, 0);
  if (made == nullptr) {
    GxFree(result);
    return kGxOutOfMemory;
  }
  *curve = made;
  return kGxSuccess;
}

// Three routes lead to a result: an arc lying in the plane becomes another arc, or a point when it
// shrinks to nothing, and everything else goes through a temporary GxOffsetCurve that is
// approximated by a B-spline.
GxStatus GxBSplineCurve::CreateOffsetCurve(GxContext* context, double tolerance, const GxVector3d& planeNormal,
                                           double distance, GxBSplineCurve** curve) const {
  *curve = nullptr;
  if (planeNormal.SquaredLength() < 1e-24) return kGxDegenerate;
  if (!std::isfinite(distance) || !std::isfinite(tolerance)) return kGxBadArgument;
  // Corners have no offset of one piece.
  uint32_t overall = 0;
  GxTA<GxContinuityType> codes;
  GxStatus status = ComputeKnotContinuity(&overall, codes);
  if (status != kGxSuccess) return status;
  // The codes grow with smoothness, so this refuses a gap (1) and a plain corner (2). The overall
  // code covers interior knots; without any it is 7, and a single span passes.
  if (overall < kGxContinuityG1) return kGxDegenerate;
  GxAxis2Placement frame;
  double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
  if (IsCircularArc(11, tolerance, &frame, &radius, &startAngle, &endAngle) == 1) {
    double angle = 0.0;
    // The arc's axis may point along the normal or against it: the upper limit below is pi less
    // 1e-6, which gives both cases the same margin.
    if ((status = frame.m_oZ.AngleBetween(planeNormal, &angle)) != kGxSuccess) return status;
    // An arc in the plane stays an arc: the same centre and angles.
    if (angle < 1e-6 || angle > 3.141591653589793) {
      // An arc runs counterclockwise about its own axis, so its right side is the outer one. Seen
      // from the opposite normal it runs clockwise and the right side is the inner one. With
      // radius 5 and distance 2 the results are 7 and 3.
      double offset = Dot(frame.m_oZ, planeNormal) > 0.0 ? radius + distance : radius - distance;
      if (offset < 0.0) {
        // Through the centre: the other side, the frame turned half a turn
        // about its normal so that the angles stay.
        offset = -offset;
        // With radius 2 and distance -5 the offset is -3: the point at angle 0 lies at the centre
        // - 3 X, which is the same as +3 along the negated axis. Negating both axes keeps the
        // normal, and so the sense of rotation.
        frame.m_oX = -1.0 * frame.m_oX;
        frame.m_oY = -1.0 * frame.m_oY;
      }
      GxBSplineCurve* made = nullptr;
      if (tolerance > offset) {
        status = CreatePointCurve(context, 3, frame.m_oOrigin, made);
      } else {
        const double axes[9] = {frame.m_oOrigin.x, frame.m_oOrigin.y, frame.m_oOrigin.z, frame.m_oX.x, frame.m_oX.y,
                                frame.m_oX.z,      frame.m_oY.x,      frame.m_oY.y,      frame.m_oY.z};
        // The angles pass through unchanged, as IsCircularArc returns degrees and the factory
        // takes degrees.
        status = CreateCircularArc(context, 3, axes, offset, startAngle, endAngle, 0, made);
      }
      if (status != kGxSuccess) return status;
      if (made == nullptr) return kGxOutOfMemory;
      *curve = made;
      return kGxSuccess;
    }
  }
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  GxTA<double> breaks;
  breaks.Add(natural.m_dMin);
  breaks.Add(natural.m_dMax);
  // The result of Add is not looked at, so a failed allocation shows up here as a short array.
  if (breaks.GetCount() != 2) return kGxOutOfMemory;
  // The offset holds a counted reference to this curve while it exists;
  // a count raised from 0 is raised once more, so that its release cannot
  // delete a curve its owner holds without counting.
  auto* self = const_cast<GxBSplineCurve*>(this);
  GxOffsetCurve offset(3, self, natural, planeNormal, distance);
  if (self->GetReferenceCount() == 1) self->AddReference();
  double deviation = 0.0;
  GxBSplineCurve* made = nullptr;
  status = offset.ApproximateByBSpline(context, nullptr, breaks, tolerance, &deviation, &made);
  if (status != kGxSuccess) {
    delete made;
    return status;
  }
  if (made == nullptr) return kGxOutOfMemory;
  *curve = made;
  return kGxSuccess;
}

// The whole curve is copied first and the copy is then trimmed, so this curve is never cut. A null
// interval gives the whole curve.
GxStatus GxBSplineCurve::CreateSubCurve(GxContext* context, const GxExtent1d* interval, uint32_t options,
                                        GxCurve** curve) const {
  *curve = nullptr;
  const GwCurve* data = GetCurveData();
  if (data == nullptr) return kGxBadArgument;
  GwCurve* copy = GwDuplicateCurve(data, context);
  if (copy == nullptr) return kGxOutOfMemory;
  GxBSplineCurve* made = new (context) GxBSplineCurve(copy, GetDimension(), 0);
  if (made == nullptr) {
    GxFree(copy);
    return kGxOutOfMemory;
  }
  // The part is cut as Trim cuts it: across the seam of a closed curve,
  // refused where it leaves an open one.
  GxStatus status = interval != nullptr ? made->Trim(*interval) : kGxSuccess;
  // The test is made on the trimmed copy, because the condition concerns the part asked for and
  // not the whole curve.
  if (status == kGxSuccess && (options & kGxSubCurvePiecewiseBezier) != 0 &&
      (made->IsRational() || !made->IsPiecewiseBezier()))
    status = kGxBadArgument;
  if (status != kGxSuccess) {
    // The new curve owns the duplicated block by now, so deleting the curve releases both.
    delete made;
    return status;
  }
  *curve = made;
  return kGxSuccess;
}

namespace {

// The definition of a chain member, from a reversed copy where it runs
// against the chain.
struct MemberDefinition {
  uint32_t dimension = 0;
  uint32_t degree = 0;
  uint32_t form = 0;
  uint32_t knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  // Distinct values in rising order, one for each entry of multiplicities.
  GxTA<double> knots;
  // Empty after GetDefinition for a member that is not rational; MergeCurves then fills it with
  // ones.
  GxTA<double> weights;
};

// Reverse works in place, so a member running against the chain is reversed on a temporary copy
// and the caller's curve keeps its direction.
GxStatus ReadMember(GxContext* context, const GxBSplineCurve& curve, bool forward, MemberDefinition& out) {
  if (forward) {
    return curve.GetDefinition(&out.dimension, &out.degree, out.points, &out.form, out.multiplicities, out.knots,
                               &out.knotType, out.weights);
  }
  GxCurve* copy = nullptr;
  GxStatus status = curve.Copy(context, &copy);
  if (status != kGxSuccess) return status;
  GxBSplineCurve* reversed = static_cast<GxBSplineCurve*>(copy);
  GxExtent1d natural, part;
  reversed->GetNaturalInterval(&natural);
  status = reversed->Reverse(natural, &part);
  if (status == kGxSuccess) {
    status = reversed->GetDefinition(&out.dimension, &out.degree, out.points, &out.form, out.multiplicities, out.knots,
                                     &out.knotType, out.weights);
  }
  delete reversed;
  return status;
}

}  // namespace

// The members are brought to one dimension and one degree, then their definitions are strung
// together with each joint point stored once. Members flattened or raised on the way stay so even
// when a later check fails.
GxStatus GxBSplineCurve::MergeCurves(GxContext* context, const GxTA<GxBSplineCurve*>& curves, const GxTA<int>* forward,
                                     GxBSplineCurve*& merged) {
  const uint32_t count = curves.GetCount();
  if (count == 0 || (forward != nullptr && forward->GetCount() != count)) return kGxBadArgument;
  bool rational = false;
  int32_t degree = 0;
  bool planar = false, solid = false;
  for (uint32_t i = 0; i < count; ++i) {
    // GetCurveData also builds the data of an analytic member, which the queries below and the
    // later reading rely on.
    if (curves[i] == nullptr || curves[i]->GetCurveData() == nullptr) return kGxBadArgument;
    rational = rational || curves[i]->IsRational();
    degree = std::max(degree, curves[i]->GetDegree());
    (curves[i]->GetDimension() == 2 ? planar : solid) = true;
  }
  if (planar && solid) {
    for (uint32_t i = 0; i < count; ++i) {
      if (curves[i]->GetDimension() != 3) continue;
      const GxStatus status = curves[i]->ConvertTo2d();
      if (status != kGxSuccess) return status;
    }
  }
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  uint32_t dimension = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // An analytic member is raised on a plain B-spline copy of itself.
    const bool analytic = curves[i]->IsAnalytic() && curves[i]->GetDegree() != degree;
    // Declared inside the loop because source may refer to it: the copy has to live until the
    // member's definition has been read.
    std::optional<GxBSplineCurve> plain;
    if (analytic) plain.emplace(*curves[i]);
    GxBSplineCurve& source = analytic ? *plain : *curves[i];
    GxStatus status = source.ElevateDegree(static_cast<uint32_t>(degree));
    if (status != kGxSuccess) return status;
    MemberDefinition member;
    if ((status = ReadMember(context, source, forward == nullptr || (*forward)[i] != 0, member)) != kGxSuccess) {
      return status;
    }
    const uint32_t n = member.points.GetCount();
    const uint32_t distinct = member.knots.GetCount();
    if (n == 0 || distinct < 2 || member.multiplicities.GetCount() != distinct) return kGxBadArgument;
    // Unit weights keep the points and weights parallel when rational and non-rational members are
    // mixed.
    if (member.weights.GetCount() != n) {
      member.weights.SetSize(n);
      if (member.weights.GetCount() != n) return kGxOutOfMemory;
      for (uint32_t k = 0; k < n; ++k) member.weights[k] = 1.0;
    }
    // The first member supplies the opening point and the opening knot with its full multiplicity;
    // the shared code below then starts at index 1 for every member.
    if (i == 0) {
      dimension = member.dimension;
      points.Add(member.points[0]);
      weights.Add(member.weights[0]);
      knots.Add(member.knots[0]);
      multiplicities.Add(member.multiplicities[0]);
    } else {
      if (member.dimension != dimension) return kGxDegenerate;
      const GxVector3d& last = points[points.GetCount() - 1];
      const double largest = std::max({std::fabs(last.x), std::fabs(last.y), std::fabs(last.z)});
      // The product is 1e-3, so a joint whose largest coordinate is 9 may gap by 0.01. The negated
      // comparison also refuses a distance that is not a number.
      if (!((last - member.points[0]).Length() <= (largest + 1.0) * 1e-6 * 1000.0)) return kGxDegenerate;
      // The joint keeps the earlier curve's weight, so a different weight on the later curve would
      // change that curve's shape.
      if (rational && !(std::fabs(weights[weights.GetCount() - 1] - member.weights[0]) <= 1e-12)) {
        return kGxDegenerate;
      }
    }
    // Moves the member's range to begin where the chain ends: with the chain ending at 3 and
    // member knots from 2 to 5, the shift is 1 and the new end is 6.
    const double shift = knots[knots.GetCount() - 1] - member.knots[0];
    for (uint32_t j = 1; j < distinct; ++j) {
      knots.Add(member.knots[j] + shift);
      // An end knot of a clamped curve has multiplicity degree + 1, but a joint with one shared
      // point takes degree. The last knot of each member is therefore lowered by one, and the
      // chain's final knot gets it back after the loop. Two cubic Bezier pieces give
      // multiplicities 4, 3, 4: a sum of 11 for 7 points and degree 3.
      multiplicities.Add(member.multiplicities[j] - (j + 1 == distinct ? 1 : 0));
    }
    for (uint32_t k = 1; k < n; ++k) {
      points.Add(member.points[k]);
      weights.Add(member.weights[k]);
    }
  }
  ++multiplicities[multiplicities.GetCount() - 1];
  if (points.GetCount() != weights.GetCount() || knots.GetCount() != multiplicities.GetCount()) return kGxOutOfMemory;
  // Form 5 is the general curve. The weights are handed over only when some member is rational, so
  // the unit weights filled in above do not make a polynomial chain rational.
  return CreateWithMultiplicities(context, dimension, static_cast<uint32_t>(degree), points, 5, multiplicities, knots,
                                  1, rational ? &weights : nullptr, nullptr, merged);
}

// P and Q are the ends to be joined, on this curve and on the other; R and S are their far ends.
// This curve keeps its direction in every case, and the other is turned to fit.
GxStatus GxBSplineCurve::JoinWith(uint32_t end, GxBSplineCurve& other, uint32_t otherEnd) {
  if (end > 1 || otherEnd > 1 || &other == this) return kGxBadArgument;
  GxExtent1d own, theirs;
  GetNaturalInterval(&own);
  other.GetNaturalInterval(&theirs);
  if (own.IsEmpty() || theirs.IsEmpty()) return kGxBadArgument;
  // The factor is 1e-3: curves of lengths 4 and 6 may be 0.01 apart.
  const double tau = (ApproximateLength(own, 10) + other.ApproximateLength(theirs, 10)) * 1e-6 * 1000.0;
  // An infinite tolerance would accept any two ends.
  if (!std::isfinite(tau)) return kGxBadArgument;
  const auto at = [](const GxExtent1d& r, uint32_t e) { return e == 0 ? r.m_dMin : r.m_dMax; };
  GxVector3d P, Q, R, S;
  GxStatus status = EvaluatePoint(at(own, end), &P);
  if (status != kGxSuccess) return status;
  if ((status = other.EvaluatePoint(at(theirs, otherEnd), &Q)) != kGxSuccess) return status;
  if (!((P - Q).Length() <= tau)) return kGxBadArgument;
  GxVector3d start, chord;
  const bool straight = IsStraight(5, tau, &start, &chord) == 1 && other.IsStraight(5, tau, &start, &chord) == 1;
  const bool line = IsKindOf(kGxClassLine);
  if (straight) {
    if ((status = EvaluatePoint(at(own, 1 - end), &R)) != kGxSuccess) return status;
    if ((status = other.EvaluatePoint(at(theirs, 1 - otherEnd), &S)) != kGxSuccess) return status;
    // The joined ends must lie on the segment between the far ends, which also refuses a curve
    // folding back. If this one runs from 0 to 10 and the other from 10 back to 4, the segment is
    // 0 to 4 and the joint at 10 is 6 away.
    for (const GxVector3d& X : {P, Q}) {
      double distance = 0.0, t = 0.0;
      if ((status = GxClosestPointOnSegment(S, R, X, &distance, &t)) != kGxSuccess) return status;
      if (!(distance <= tau)) return kGxBadArgument;
    }
    if (line) {
      GxLine* self = static_cast<GxLine*>(this);
      GxVector3d origin, derivative;
      if ((status = self->GetOriginAndDerivative(&origin, &derivative)) != kGxSuccess) return status;
      GxExtent1d interval;
      self->GetInterval(&interval);
      double s = 0.0;
      if ((status = GxProjectPointOnLine(origin, derivative, S, &s)) != kGxSuccess) return status;
      // The parameter s counts in lengths of the derivative from the origin. For origin 0,
      // derivative length 10 and a far end at 15, s is 1.5 and [0, 1] becomes [0, 1.5]. The
      // comparisons keep the interval from being turned round.
      if (end == 1 && s >= interval.m_dMin) interval.m_dMax = s;
      if (end == 0 && s <= interval.m_dMax) interval.m_dMin = s;
      return self->SetInterval(interval);
    }
    if (IsAnalytic()) return kGxBadArgument;
    GxBSplineCurve* joined = nullptr;
    // The order of the far ends depends on the end joined, so the new line runs the way this curve
    // did.
    if ((status = CreateLine(GetContext(), GetDimension(), end == 1 ? R : S, end == 1 ? S : R, joined)) !=
        kGxSuccess) {
      return status;
    }
    // SetDefinition copies the data, so the temporary line can be deleted whatever the status.
    status = SetDefinition(GetDimension(), joined->GetCurveData());
    delete joined;
    return status;
  }
  // An analytic curve (a line, an ellipse) holds its closed form: it cannot
  // take a merged B-spline.
  if (IsAnalytic()) return kGxBadArgument;
  GxTA<GxBSplineCurve*> chain;
  GxTA<int> forward;
  // The curve whose end is the joint comes first. At this curve's end, the other runs forward if
  // it is met at its start (otherEnd 0) and is reversed if met at its end; at this curve's start
  // the other leads, and the flag is the opposite.
  if (end == 1) {
    chain.Add(this);
    chain.Add(&other);
    forward.Add(1);
    forward.Add(1 - static_cast<int>(otherEnd));
  } else {
    chain.Add(&other);
    chain.Add(this);
    forward.Add(static_cast<int>(otherEnd));
    forward.Add(1);
  }
  if (chain.GetCount() != 2 || forward.GetCount() != 2) return kGxOutOfMemory;
  GxBSplineCurve* merged = nullptr;
  // Every cause of a failed merge becomes kGxBadArgument. The merge may raise the degree of either
  // curve or make it planar in place, including the other one.
  if (MergeCurves(GetContext(), chain, &forward, merged) != kGxSuccess || merged == nullptr) return kGxBadArgument;
  status = SetDefinition(merged->GetDimension(), merged->GetCurveData());
  delete merged;
  return status;
}
