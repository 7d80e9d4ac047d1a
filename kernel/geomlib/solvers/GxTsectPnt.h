#pragma once
// GxTsectPnt: one point of a surface/surface intersection branch, with the
// two surfaces' parameters, their derivatives there and the tangent of the
// intersection curve in space and in both parameter planes. Records are
// plain (valid when zeroed), come from the intersector's block pool, and
// are linked into circular lists (GxTsectList) through next and prev; a
// list never owns its records.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"

// What a point is.
enum GxTsectPointKind : uint32_t {
  kGxTsectFresh = 0,        // not evaluated yet (treated as regular)
  kGxTsectRegular = 1,      // tangent = sign x unit(N1 x N2)
  kGxTsectIsolated = 2,     // no direction: no march from or through it
  kGxTsectOneDirection = 3, // a tangency with its one tangent set
  kGxTsectCrossing = 4,     // branches cross here; the tangent is the one chosen
  kGxTsectUndecided = 5,    // second-order contact: marched as isolated
};

// The kind of an output curve.
enum GxTsectCurveType : uint32_t {
  kGxTsectCurvePoint = 0,          // a degenerate curve for an isolated point
  kGxTsectCurveTransversal = 1,
  kGxTsectCurveTangential = 2,     // the surfaces touch along it
  kGxTsectCurveCoincident = 3,     // same normal line and principal curvatures
  kGxTsectCurveNearlyTangent = 4,  // transversal, normals within 5 degrees throughout
};

struct GxTsectPnt {
  GxTsectPnt* next;
  GxTsectPnt* prev;
  // Arc length from the branch's first point.
  double s;
  // The middle of the two surfaces' points.
  GxVector3d point;
  GxVector3d tangent;
  double uv1[2];
  double duv1[2];
  double uv2[2];
  double duv2[2];
  // Per surface: S, Sv, Svv, Su, Suv, Suvv, Suu, Suuv and the unit normal.
  GxVector3d eval1[9];
  GxVector3d eval2[9];
  // Angle of the normals folded into [0, pi/2].
  double normalAngle;
  // Chord deviation of the step that made the point.
  double deviation;
  uint32_t kind;

  const GxVector3d* Eval(uint32_t k) const { return k == 0 ? eval1 : eval2; }
  GxVector3d* Eval(uint32_t k) { return k == 0 ? eval1 : eval2; }
  const double* UV(uint32_t k) const { return k == 0 ? uv1 : uv2; }
  double* UV(uint32_t k) { return k == 0 ? uv1 : uv2; }
  const double* DUV(uint32_t k) const { return k == 0 ? duv1 : duv2; }
  double* DUV(uint32_t k) { return k == 0 ? duv1 : duv2; }
  const GxVector3d& Normal(uint32_t k) const { return Eval(k)[8]; }
};

// Places in a derivative block.
inline constexpr uint32_t kGxTsectS = 0, kGxTsectSv = 1, kGxTsectSvv = 2, kGxTsectSu = 3, kGxTsectSuv = 4,
                          kGxTsectSuu = 6, kGxTsectNormal = 8;

// A circular list of records: the head's prev is the last record.
class QM_GEOMLIB_API GxTsectList {
 public:
  GxTsectPnt* Head() const { return m_pHead; }
  GxTsectPnt* Last() const { return m_pHead != nullptr ? m_pHead->prev : nullptr; }
  bool IsEmpty() const { return m_pHead == nullptr; }
  uint32_t GetCount() const;
  // Puts the record last.
  void Append(GxTsectPnt* record);
  // Takes the record out (it must be in the list).
  void Remove(GxTsectPnt* record);
  // Forgets every record (the records themselves are untouched).
  void Reset() { m_pHead = nullptr; }

 private:
  GxTsectPnt* m_pHead = nullptr;
};
