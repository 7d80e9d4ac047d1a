#pragma once
// GxCompositeCurve: a chain of member curves joined end to end. Member i
// covers [i, i + 1] of the natural interval [0, n] whatever its own
// parameter, and may run against the chain (sense 0: odd derivatives
// negated). The composite owns its members.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxCurve.h"

class GxBSplineCurve;

inline constexpr uint32_t kGxClassCompositeCurve = 14032;

class QM_GEOMLIB_API GxCompositeCurve : public GxCurve {
 public:
  // Takes the members (made with new in a context); senses default to 1.
  // Joint parameters, when given, pair each member with the one before.
  GxCompositeCurve(uint32_t dimension, const GxTA<const GxCurve*>& members, uint32_t closed, const GxTA<int32_t>* senses,
                   const GxTA<double>* joints);
  GxCompositeCurve(const GxCompositeCurve&) = delete;
  GxCompositeCurve& operator=(const GxCompositeCurve&) = delete;
  ~GxCompositeCurve() override;

  uint32_t GetTypeId() const override { return kGxClassCompositeCurve; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassCompositeCurve || GxCurve::IsKindOf(classId);
  }
  // False when the member block could not be allocated (no members then).
  bool IsValid() const { return m_pMembers != nullptr || m_uiCount == 0; }
  GxStatus GetMembers(uint32_t* dimension, GxTA<const GxCurve*>& members, uint32_t* closed,
                      GxTA<int32_t>* senses) const;
  // One new B-spline curve of the chain (the caller's), its members taken
  // in their senses: members of lower degree or of three dimensions among
  // planar ones change in place as the merge changes them. kGxBadArgument
  // when a member is not a B-spline curve; the merge's status otherwise.
  GxStatus ConvertToBSpline(GxContext* context, GxBSplineCurve*& curve);

  GxStatus Transform(const GxAxis2Placement& frame, const double* scale) override;
  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  GxStatus SolvePointDistance(const GxExtent1d& interval, uint32_t type, const GxVector3d& point, double tolerance,
                              const double* value, const void* vectorData, uint32_t maxSolutions,
                              GxSolutionArray& solutions) const override;
  // kGxBadArgument outside [0, n] when allowed outside (a chain has no
  // extension of its own).
  GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                            GxVector3d* out, bool polynomialExtension) const override;
  GxStatus EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                 bool polynomialExtension) const override;
  // The default walk member by member, so that every joint, where the
  // chain may turn a corner, is a sample; the minimum number of segments
  // is shared out by the members' parts of the interval.
  GxStatus Tessellate(const GxExtent1d& interval, double chordTolerance, double angleTolerance, uint32_t minSegments,
                      GxTA<double>* parameters, GxTA<GxVector3d>& points) const override;
  // The sum of the lengths of the members' parts, so that no integration
  // runs across a corner at a joint; the tolerance is shared out by them.
  GxStatus ComputeLength(const GxExtent1d& interval, double tolerance, double* length) const override;
  // Members are searched nearest box first; a member whose box lies
  // farther than 1.1 times the best distance found is skipped.
  GxStatus SolvePointDistanceExtended(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                      double tolerance, const double* value, const void* vectorData,
                                      uint32_t maxSolutions, GxSolutionArray& solutions, bool extend) const override;

 private:
  struct Member {
    uint32_t tag;
    uint32_t sense;
    GxCurve* curve;
    double joint[2];
  };
  // The parts of the range that each member covers, in order.
  void GetMemberParts(const GxExtent1d& range, GxTA<GxExtent1d>& parts) const;
  // The member and its parameter of a composite parameter (clamped).
  const Member& Locate(double t, double* u) const;

  uint32_t m_uiCount = 0;
  Member* m_pMembers = nullptr;
  uint32_t m_uiClosed = 0;
};
