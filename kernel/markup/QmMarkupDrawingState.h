#pragma once
// QmMarkupDrawingState: the transformation and colour context in which a
// markup item writes its drawing into a QmMarkupTessData. A stack of
// matrices whose top maps the item's local coordinates to the model, and
// a stack of colours with the colour last written to the drawing, so that
// a colour block is written only when the colour changes.
//
// Multiplying a matrix G into the state makes G act on the local
// coordinates first, then the previous current matrix. The bottom matrix
// is never popped. Reading the top of an empty colour stack ends in
// ThrowStrongAssertFailed. One state serves one drawing on one thread.
#include <array>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "transformation/QmMatrix.h"

class QmMarkupTessData;

class QM_KERNEL_API QmMarkupDrawingState {
 public:
  using Colour = std::array<uint8_t, 3>;

  // One identity matrix, white on the colour stack, no colour set.
  QmMarkupDrawingState();

  void PushMatrix();
  // Removes the top matrix unless it is the bottom one.
  void PopMatrix();
  uint32_t GetMatrixDepth() const { return static_cast<uint32_t>(m_aMatrices.size()); }
  const QmMatrix& GetTopMatrix() const { return m_aMatrices.back(); }
  // The 16 coefficients of the current matrix (translation at 12 to 14).
  const double* GetTopMatrixData() const;
  void LoadIdentity();
  // current := current after G (G acts first).
  void MultiplyMatrix(const QmMatrix& g);
  void Translate(double dx, double dy, double dz);
  void Scale(double sx, double sy, double sz);
  // Counter-clockwise rotations by degrees about an axis.
  void RotateX(double degrees);
  void RotateY(double degrees);
  void RotateZ(double degrees);
  // (x, y) -> (x + s y, y) before the current matrix.
  void Slant(double s);

  // The point mapped by the current matrix, into the state's buffer: the
  // next call overwrites it.
  const double* TransformPoint(double x, double y, double z);
  void TransformPointInPlace(double point[3]) const;
  // The vector mapped by the rotation part only.
  void TransformVector(double vector[3]) const;

  void PushColor();
  // Removes the top colour when there is one; the last set colour stays.
  void PopColor();
  uint32_t GetColorDepth() const { return static_cast<uint32_t>(m_aColours.size()); }
  const Colour& GetTopColor() const;
  // The current colour becomes colour, and the last set colour too.
  void SetColor(const Colour& colour);
  // The last set colour, null until SetColor was called.
  const Colour* GetForcedColor() const { return m_bColourSet ? &m_aLastSetColour : nullptr; }

  // Writes a colour block for the colour into the drawing unless it is the
  // last set colour, and records it; with force the block is written and
  // the state left unchanged.
  void WriteColor(QmMarkupTessData& tess, const Colour& colour, bool force = false);

 private:
  std::vector<QmMatrix> m_aMatrices;
  std::vector<Colour> m_aColours;
  double m_adPoint[3] = {0.0, 0.0, 0.0};
  mutable double m_adCoefficients[16] = {};
  bool m_bColourSet = false;
  Colour m_aLastSetColour = {255, 255, 255};
};
