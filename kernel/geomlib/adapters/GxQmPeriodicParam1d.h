#pragma once
// GxQmPeriodicParam1d: the linear map of GxQmParam1d onto a periodic kernel
// parameter (an angle). Kernel parameters are brought into one period, the
// canonical [A, A + P] from the origin A or the period that starts at the
// image start B (the lower end of the interval's linear image), and kernel
// or library intervals that cross the seam are split in two.
#include "geomlib/adapters/GxQmParam1d.h"

inline constexpr uint32_t kGxClassQmPeriodicParam1d = 14411;

class QM_GEOMLIB_API GxQmPeriodicParam1d : public GxQmParam1d {
 public:
  // Scale 1, offset 0 over the interval; the period in kernel units.
  GxQmPeriodicParam1d(const GxExtent1d& interval, double origin, double period)
      : GxQmParam1d(interval, 1.0, 0.0), m_dOrigin(origin), m_dPeriod(period), m_dImageStart(interval.m_dMin) {}
  GxQmPeriodicParam1d(const GxQmPeriodicParam1d& source) = default;
  GxQmPeriodicParam1d& operator=(const GxQmPeriodicParam1d&) = default;
  ~GxQmPeriodicParam1d() override;

  uint32_t GetTypeId() const override { return kGxClassQmPeriodicParam1d; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassQmPeriodicParam1d || GxQmParam1d::IsKindOf(classId);
  }

  GxStatus Copy(GxQmParam1d** copy) const override;
  // The linear fields always; kGxOutOfMemory when the source is not
  // periodic.
  GxStatus CopyFrom(const GxQmParam1d* source) override;
  // Over the same interval with origin a and the library period.
  GxStatus CreateIdentity(GxQmParam1d** identity) const override;
  double ToKernel(double t) const override { return ShiftKernelParameter(t * m_dScale + m_dOffset, true); }
  double FromKernel(double s, const double* hint, const double* tolerance) const override;
  // kGxDegenerate for an interval longer than one period.
  GxStatus IntervalToKernel(const GxExtent1d& interval, GxTA<GxExtent1d>& kernel) const override;
  GxStatus IntervalFromKernel(const GxExtent1d& kernel, GxTA<GxExtent1d>& intervals) const override;
  // kGxBadArgument when reversed or longer than one period.
  GxStatus RestrictInterval(const GxExtent1d& interval) override;
  // kGxBadArgument when longer than one period.
  GxStatus SetInterval(const GxExtent1d& interval) override;
  bool IsPeriodic() const override { return true; }
  GxStatus GetPeriod(double* period) const override;
  bool ContainsParameter(double t, bool wrap) const override;
  // With wrap: t brought into the period from a; a value within a
  // thousandth of a period of an end goes to that end.
  double ClampParameter(double t, bool wrap) const override;

  // s moved by whole periods into the period from the origin (towards
  // set) or from the image start.
  double ShiftKernelParameter(double s, bool towardsOrigin) const;
  // s - floor((s - base) / P) P for the same base; values beyond the
  // unbounded mark 12345 are left as they are.
  double WrapKernelParameter(double s, bool towardsOrigin) const;

  // Gives the curve map (of an iso-curve along the surface map's
  // direction) the surface map's library period, direction and interval;
  // the curve map is kept as it was unless every step succeeds.
  static GxStatus AlignTo(const GxQmPeriodicParam1d& surfaceMap, GxQmPeriodicParam1d& curveMap);

  double GetOrigin() const { return m_dOrigin; }
  double GetKernelPeriod() const { return m_dPeriod; }
  double GetImageStart() const { return m_dImageStart; }

 private:
  void UpdateImageStart();
  double LibraryPeriod() const;
  double m_dOrigin;
  double m_dPeriod;
  double m_dImageStart;
};
