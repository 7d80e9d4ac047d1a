#pragma once
// Composite curve (kind 14313, PRC composite 15): parts joined end to end,
// each used in its own direction or reversed (sense flag). Own parameter
// s in [0, n]: part i over [i, i + 1], mapped linearly onto the part's
// interval (the form writers of the format use), in its placement.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"

class QMKGEOM_API QmgCompositeCurve : public QmgCurve {
 public:
  // From the parts (held, not copied) and their senses (null: all same
  // sense). 200 for no part, a null part, parts of different dimensions
  // or a part with an empty or unbounded interval. The closed flag is
  // computed (last end on first start within 1e-9 of the size).
  static uint32_t Create(QmgCurve* const* parts, const bool* senses, uint32_t count,
                         QmgCountedPtr<QmgCompositeCurve>* out);
  QmgCompositeCurve(const QmgCompositeCurve& other);  // deep copy of the parts
  ~QmgCompositeCurve() override;

  uint32_t GetType() const override { return kQmgTypeCompositeCurve; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgCompositeCurve"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 15; }
  QmgCurve* Clone() const override;

  uint32_t GetCount() const { return m_parts.Count(); }
  QmgCurve* GetCurve(uint32_t i) const { return i < m_parts.Count() ? m_parts[i] : nullptr; }
  bool GetSense(uint32_t i) const { return i < m_senses.Count() && m_senses[i] != 0; }
  // Parts and senses (the parts are the composite's own: counted copies
  // of the pointers).
  uint32_t GetCurves(QmgArray<QmgCurve*>* parts, QmgArray<uint8_t>* senses) const;
  uint32_t GetMembers(QmgArray<QmgCurve*>* parts, QmgArray<uint8_t>* senses) const { return GetCurves(parts, senses); }
  // The parts meeting the interval (null: the curve's), with the part
  // intervals (in each part's own t) and senses.
  uint32_t GetDefinition(const QmgInterval* interval, QmgArray<QmgCurve*>* parts, QmgArray<QmgInterval>* intervals,
                         QmgArray<uint8_t>* senses) const;
  // Adds a part at the end (or the start); the own range grows by 1.
  uint32_t AddCurve(QmgCurve* part, bool sense, bool atStart = false);
  bool IsClosedFlag() const { return m_bClosed; }

  uint32_t Transform(const QmgAxis2Placement& placement, const QmgVector3d* scale = nullptr) override;
  uint32_t ComputeBox(const QmgInterval* interval, QmgBox* box) const override;
  uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                            QmgCountedPtr<QmgBSplineCurve>* out) const override;
  uint32_t ConvertSubGeometries(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  bool IsOwnExtensible() const override { return true; }
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t GetSamplesPerSpan() const override { return 16; }
  bool HasExactBSplineForm() const override;
  uint32_t Validate() const override;

  // Part holding the own parameter (joints go to the part above when
  // fromAbove), and the part's parameter there.
  uint32_t Locate(double s, bool fromAbove, double* partT) const;
  // Recomputes the part starts and the closed flag.
  void Update();

  QmgArray<QmgCurve*> m_parts;    // one counted reference each
  QmgArray<uint8_t> m_senses;
  QmgArray<double> m_starts;      // own parameter of each part's start (i)
  bool m_bClosed = false;

 private:
  explicit QmgCompositeCurve(uint32_t dimension) : QmgCurve(dimension) {}
  void ReleaseParts();
};
