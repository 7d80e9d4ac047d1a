#pragma once
// GxQmParam1d: the linear map from a library parameter t of an adapter to
// the parameter s of the kernel geometry it evaluates, s = scale t +
// offset, over the library interval [a, b] (the adapter's natural
// interval). The scale is negative when the map runs backwards and never 0
// in a valid map. Kernel intervals are lists: the periodic map
// (GxQmPeriodicParam1d) splits those that cross its seam.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

inline constexpr uint32_t kGxClassQmParam1d = 14410;

class QM_GEOMLIB_API GxQmParam1d : public GxObject {
 public:
  GxQmParam1d(const GxExtent1d& interval, double scale, double offset)
      : m_dStart(interval.m_dMin), m_dEnd(interval.m_dMax), m_dScale(scale), m_dOffset(offset) {}
  GxQmParam1d(const GxQmParam1d& source) = default;
  GxQmParam1d& operator=(const GxQmParam1d&) = default;
  ~GxQmParam1d() override;

  uint32_t GetTypeId() const override { return kGxClassQmParam1d; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassQmParam1d; }

  // A new map equal to this one (in this map's context); kGxOutOfMemory,
  // *copy untouched, when it cannot be made.
  virtual GxStatus Copy(GxQmParam1d** copy) const;
  // Takes the source's fields; kGxOutOfMemory for a null source.
  virtual GxStatus CopyFrom(const GxQmParam1d* source);
  // A map of the same kind over the same interval with scale 1, offset 0.
  virtual GxStatus CreateIdentity(GxQmParam1d** identity) const;

  virtual double ToKernel(double t) const { return t * m_dScale + m_dOffset; }
  // The library parameter of s; a periodic map brings s into its period
  // first and uses the hint (the caller's nearest guess) and the kernel
  // tolerance at the seam. Either may be null.
  virtual double FromKernel(double s, const double* hint, const double* tolerance) const;
  // The kernel intervals the library interval maps to, in increasing order.
  virtual GxStatus IntervalToKernel(const GxExtent1d& interval, GxTA<GxExtent1d>& kernel) const;
  virtual GxStatus IntervalFromKernel(const GxExtent1d& kernel, GxTA<GxExtent1d>& intervals) const;
  // Narrows the interval: kGxBadArgument when the new one is reversed,
  // not finite or leaves the current one.
  virtual GxStatus RestrictInterval(const GxExtent1d& interval);
  // Sets the interval: kGxDegenerate when it is reversed, kGxBadArgument
  // when it is not finite.
  virtual GxStatus SetInterval(const GxExtent1d& interval);
  virtual bool IsPeriodic() const { return false; }
  // The library period; kGxBadArgument for a map without one.
  virtual GxStatus GetPeriod(double* period) const;
  // The factor from the given half-turn value of an angular unit to the
  // map's: the maps work in radians and answer 1.
  virtual GxStatus GetAngularUnitFactor(double halfTurn, double* factor) const;
  // The half turn of the angular unit the maps work in (radians), and
  // the factors from degrees and from radians to it (1: the kernel's
  // angles are radians).
  double GetHalfTurn() const;
  GxStatus GetDegreeFactor(double* factor) const { return GetAngularUnitFactor(180.0, factor); }
  GxStatus GetRadianFactor(double* factor) const { return GetAngularUnitFactor(GetHalfTurn(), factor); }
  virtual bool IsFlagged() const { return false; }
  // a <= t <= b (a periodic map with wrap set holds every t).
  virtual bool ContainsParameter(double t, bool wrap) const;
  virtual double ClampParameter(double t, bool wrap) const;
  // s clamped into the kernel image of the interval.
  double ClampKernelParameter(double s) const;

  // Same kernel image over the new library interval; kGxBadArgument for an
  // interval of no length.
  GxStatus Reparametrize(const GxExtent1d& interval);
  // Runs backwards over the same interval and image.
  GxStatus Reverse();

  GxExtent1d GetInterval() const { return GxExtent1d{m_dStart, m_dEnd}; }
  double GetScale() const { return m_dScale; }
  double GetOffset() const { return m_dOffset; }
  void SetOffset(double offset) { m_dOffset = offset; }

 protected:
  double m_dStart;
  double m_dEnd;
  double m_dScale;
  double m_dOffset;
};
