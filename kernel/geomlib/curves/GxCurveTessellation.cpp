// The default tessellation of a curve: one walk over the interval with an
// adaptive step, grown while the tangent turns little and halved while it
// turns more than the chord height and the angle allow, or while the curve
// strays from the chord by more than the height, never below a ten
// thousandth of the interval.
#include "geomlib/curves/GxCurveTessellation.h"

#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Trials per accepted sample at most (each halving or growth is one).
constexpr uint32_t kTrialsPerSample = 64;

double TurnAngle(const GxVector3d& a, const GxVector3d& b) {
  const double la = a.Length(), lb = b.Length();
  if (la < 1e-12 || lb < 1e-12) return kPi;
  const double c = Dot(a, b) / (la * lb);
  if (c > 0.999999999999) return 0.0;
  if (c < -0.999999999999) return kPi;
  return std::acos(c);
}

// Whether the curve at the quarters of [t0, t1] lies farther than the
// height from the chord p0 p1.
bool StraysFromChord(const GxCurve& curve, double t0, const GxVector3d& p0, double t1, const GxVector3d& p1,
                     double height) {
  const GxVector3d chord = p1 - p0;
  const double length2 = Dot(chord, chord);
  for (double f : {0.25, 0.5, 0.75}) {
    GxVector3d q;
    if (curve.EvaluatePoint(t0 + f * (t1 - t0), &q) != kGxSuccess) return false;
    const double s = length2 > 0.0 ? std::clamp(Dot(q - p0, chord) / length2, 0.0, 1.0) : 0.0;
    if ((q - (p0 + s * chord)).Length() > height) return true;
  }
  return false;
}

}  // namespace

double GxMaxChordLength(double radius, double chordHeight, double angleDegrees) {
  double length = 1e20;
  if (chordHeight > 1e-12) {
    const double r2 = radius * radius, rh = radius - chordHeight;
    length = std::min(length, 2.0 * std::sqrt(std::fabs(r2 - rh * rh)));
  }
  const double angle = angleDegrees * kPi / 180.0;
  if (angle > 1e-12) length = std::min(length, 2.0 * radius * std::sin(0.5 * angle));
  return length;
}

double GxInitialTessellationStep(const GxVector3d d[3], double chordHeight, double angleDegrees) {
  const double curvature = d[2].Length();
  if (curvature < 1e-12) return d[1].Length();
  return d[1].Length() * GxMaxChordLength(1.0 / curvature, chordHeight, angleDegrees);
}

GxStatus GxCurve::Tessellate(const GxExtent1d& interval, double chordTolerance, double angleTolerance,
                             uint32_t minSegments, GxTA<double>* parameters, GxTA<GxVector3d>& points) const {
  if ((std::fabs(chordTolerance) < 1e-12 && std::fabs(angleTolerance) < 1e-12) || !std::isfinite(chordTolerance) ||
      !std::isfinite(angleTolerance)) {
    return kGxDegenerate;
  }
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty()) return kGxBadArgument;
  if (parameters != nullptr) parameters->SetSize(0);
  points.SetSize(0);
  const double a = range.m_dMin, b = range.m_dMax;
  GxVector3d start[3];
  GxStatus status = Evaluate(a, 2, true, start);
  if (status != kGxSuccess) return status;
  auto append = [&](double t, const GxVector3d& p) {
    if (parameters != nullptr) parameters->Add(t);
    points.Add(p);
  };
  append(a, start[0]);
  const double length = b - a;
  const double sMax = minSegments > 0 ? std::min(length / minSegments, length) : length;
  const double sMin = length * 0.0001;
  const double angleLimit = angleTolerance * kPi / 180.0;
  if (!(sMax > 0.0)) return kGxSuccess;
  double dt = std::min(sMax, GxInitialTessellationStep(start, chordTolerance, angleTolerance));
  if (!(dt > 0.0)) dt = sMax;
  double t = a;
  GxVector3d p = start[0], d1 = start[1];
  // The walk takes at most about 1 / 0.0001 steps; the bound keeps it so
  // whatever the evaluations answer.
  for (uint32_t samples = 0; samples <= 20000 && std::fabs(t - b) >= (std::fabs(t) + 1.0) * 1e-12; ++samples) {
    enum { kNone, kGrowing, kShrinking } state = kNone;
    double lastGood = dt;
    GxVector3d trial[2];
    auto evaluateAt = [&](double step) {
      dt = step;
      (void)Evaluate(std::min(t + dt, b), 1, true, trial);
    };
    for (uint32_t tries = 0;; ++tries) {
      evaluateAt(dt);
      if (tries >= kTrialsPerSample) break;
      const double theta = TurnAngle(d1, trial[1]);
      const double chord = (trial[0] - p).Length();
      if (dt <= sMin - 1e-12 || dt >= sMax + 1e-12) {
        if (dt < sMin && b - t > dt) {
          evaluateAt(sMin);
        } else if (dt > sMax) {
          evaluateAt(sMax);
        }
        break;
      }
      double phi = kPi;
      if (chordTolerance > 1e-12) phi = 2.0 * std::atan(chordTolerance / (0.5 * chord));
      if (angleLimit > 1e-12 && angleLimit <= phi) phi = angleLimit;
      if (theta > phi && state != kGrowing) {
        dt *= 0.5;
        state = kShrinking;
        if (dt < sMin) {
          evaluateAt(sMin);
          break;
        }
        continue;
      }
      const double r = chord > 0.0 ? std::fabs(trial[1].Length() * dt / chord) : 0.0;
      if (r < 0.5 || r > 2.0) {
        dt *= 0.5;
        state = kShrinking;
        if (dt < sMin) {
          evaluateAt(sMin);
          break;
        }
        continue;
      }
      if (theta > phi) {
        evaluateAt(lastGood);
        break;
      }
      if (theta >= phi * 0.5 || state == kShrinking) break;
      lastGood = dt;
      dt *= 1.5;
      if (dt > b - t) {
        evaluateAt(b - t);
        break;
      }
      state = kGrowing;
    }
    // Equal tangents at both ends of a chord say nothing of an inflexion
    // between them: the chord is halved while the curve strays from it by
    // more than the chord height.
    if (chordTolerance > 1e-12) {
      for (uint32_t tries = 0; tries < kTrialsPerSample && dt > sMin &&
                               StraysFromChord(*this, t, p, std::min(t + dt, b), trial[0], chordTolerance);
           ++tries)
        evaluateAt(std::max(0.5 * dt, sMin));
    }
    t = std::min(t + dt, b);
    append(t, trial[0]);
    p = trial[0];
    d1 = trial[1];
    dt = std::min({b - t, minSegments > 0 ? length / minSegments : length, dt});
    if (!(dt > 0.0)) dt = sMin;
  }
  if (std::fabs(t - b) >= (std::fabs(t) + 1.0) * 1e-12) {
    GxVector3d end;
    if ((status = EvaluatePoint(b, &end)) != kGxSuccess) return status;
    append(b, end);
  }
  return kGxSuccess;
}
