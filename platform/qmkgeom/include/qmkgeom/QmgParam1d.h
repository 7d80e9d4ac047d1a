#pragma once
// One-dimensional parameter map (kind 14410, linear): the parameter t of a
// face or edge over an interval, and the geometry's own parameter
// s = scale * t + offset. Curves and surfaces keep one map per direction;
// the kernel reads and edits the scale and offset directly (a map's owner
// reads them at each evaluation).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "qmkgeom/QmgInterval.h"

class QMKGEOM_API QmgParam1d : public QmgCountedObjectWithType {
 public:
  QmgParam1d() = default;
  QmgParam1d(const QmgInterval& interval, double scale, double offset)
      : m_interval(interval), m_dScale(scale), m_dOffset(offset) {}
  ~QmgParam1d() override;

  uint32_t GetType() const override;
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override;
  uint32_t GetKindOfDepth(uint32_t type) const override;

  // A new independent copy (count 0), or null when no memory.
  virtual QmgParam1d* Clone() const;

  // Own parameter of a map parameter, and back (a scale of 0 maps back to
  // the offset's preimage 0).
  double Map(double t) const { return m_dScale * t + m_dOffset; }
  double Unmap(double s) const { return m_dScale != 0.0 ? (s - m_dOffset) / m_dScale : 0.0; }

  // Own parameter and d(own)/dt as the owner evaluates them (a map over a
  // reference composes both).
  virtual double ToOwn(double t) const { return Map(t); }
  virtual double FromOwn(double s) const { return Unmap(s); }
  virtual double GetOwnScale() const { return m_dScale; }

  // Period in map parameters (0: not periodic).
  virtual double GetPeriod() const;
  bool IsPeriodic() const { return GetPeriod() > 0.0; }
  // Periodic and the interval spans a whole period (relative 1e-12).
  bool IsClosed() const;

  const QmgInterval& GetInterval() const { return m_interval; }
  void SetInterval(const QmgInterval& interval) { m_interval = interval; }
  double GetScale() const { return m_dScale; }
  double GetOffset() const { return m_dOffset; }
  void SetScale(double scale) { m_dScale = scale; }
  void SetOffset(double offset) { m_dOffset = offset; }

  // Maps the current interval linearly onto the range (the own parameter
  // of every point is kept); 200 for an empty or non-finite range or an
  // empty interval.
  uint32_t SetRange(const QmgInterval& range);

  QmgInterval m_interval;
  double m_dScale = 1.0;
  double m_dOffset = 0.0;
};
