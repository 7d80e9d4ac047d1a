#pragma once
// The arithmetic shared by the normal coder of both sides of the
// compressed tessellation form: the angle settings, series
// sine and cosine, the Newton length, angles between vectors, the corner
// frame of a triangle and the conversion between a unit normal and its
// two quantised angles with their sign bits. Writer and reader use these
// same routines so that a coded normal is rebuilt bit for bit.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/compressedtess/PrcPt.h"

// Width w of an angle code (1 to 15), Q = 2^w - 1, step s = (pi/2) / Q,
// match angle sqrt(2) s. Kept per thread, like the coder tolerances.
QM_KERNEL_API void SetNormalAngleBits(uint32_t width);
QM_KERNEL_API uint32_t GetNormalAngleBits();
QM_KERNEL_API uint32_t GetNormalAngleMax();
QM_KERNEL_API double GetNormalAngleStep();
QM_KERNEL_API double GetNormalMatchAngle();

QM_KERNEL_API double SeriesCos(double x);
QM_KERNEL_API double SeriesSin(double x);
// sqrt(x^2 + y^2 + z^2) by Newton's iteration on the squared length
// rounded to single precision (as it is outside that range); -1 when it
// does not settle. PrcPt::Length, out of line; VectorLengthByDescent
// (PrcPt.h) gives it the slow way.
QM_KERNEL_API double VectorLength(const PrcPt& v);
// The angle between a and b; -1 on a degenerate vector.
QM_KERNEL_API int32_t AngleBetween(const PrcPt& a, const PrcPt& b, double& angle);
// (a made unit, e, f) with e = (0, 1, 0) or (0, 0, 1); -1 when degenerate.
QM_KERNEL_API int32_t MakePerpendicularFrame(const PrcPt& a, PrcPt& e1, PrcPt& e2, PrcPt& e3);

struct VJCornerFrame {
  PrcPt e1, e2, e3;
  uint32_t orientation = 0;
};
// The frame of triangle (p0, p1, p2). With reference, the orientation bit
// is computed (1: reference . e3 < 0); without, frame.orientation is used.
QM_KERNEL_API int32_t ComputeCornerFrame(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2,
                                         const PrcPt* reference, VJCornerFrame& frame);
// Which corner of the triangle the frame is built at, from the cosines of
// its three corner angles: 0 (e1 along the first side), 1 (along the
// third) or 2 (along the negated second).
QM_KERNEL_API int VJCornerFrameChoice(const double cosines[3]);
// The same frame from the triangle's sides p1 - p0, p2 - p0 and p2 - p1,
// each made unit by PrcPt::Normalize (a side known from a neighbour, or its
// negation, need not be normalised again: the negated side normalises to
// the negated unit side, bit for bit).
QM_KERNEL_API int32_t ComputeCornerFrameFromSides(const PrcPt& d1, const PrcPt& d2, const PrcPt& d3,
                                                  const PrcPt* reference, VJCornerFrame& frame);

// Codes of the two angles.
QM_KERNEL_API void QuantizeAngles(double theta, double phi, uint32_t& codeTheta, uint32_t& codePhi);
QM_KERNEL_API void DequantizeAngles(uint32_t codeTheta, uint32_t codePhi, double& theta, double& phi);

// Unit normal n in frame -> angles and sign bits (bit 0: along -e1, bit 1:
// along -e2).
QM_KERNEL_API void NormalToAngles(const PrcPt& n, const VJCornerFrame& frame, double& theta, double& phi,
                                  uint32_t& signs);
// The series cosine and sine of both dequantised angles: cos theta,
// sin theta, cos phi, sin phi, as NormalFromAngles combines them.
QM_KERNEL_API void AngleCosSin(uint32_t codeTheta, uint32_t codePhi, double out[4]);
QM_KERNEL_API PrcPt NormalFromAngles(const VJCornerFrame& frame, uint32_t codeTheta, uint32_t codePhi,
                                     uint32_t signs);

// The series cosine and sine of the dequantised angle of every code up to
// a maximum, for a decoder of many normals: the same values NormalFromAngles
// computes, looked up instead of four series a normal.
class QM_KERNEL_API VJAngleTable {
 public:
  // The table of the codes up to max (GetNormalAngleMax of the run).
  explicit VJAngleTable(uint32_t max);
  // The unit normal of NormalFromAngles(frame, codeTheta, codePhi, signs),
  // bit for bit; codes past the maximum are computed as it does.
  PrcPt Normal(const VJCornerFrame& frame, uint32_t codeTheta, uint32_t codePhi, uint32_t signs) const;
  // The cosines and sines Normal combines, as AngleCosSin gives them.
  void CosSin(uint32_t codeTheta, uint32_t codePhi, double out[4]) const;

 private:
  std::vector<double> m_aCosSin;  // cosine and sine by code
};
