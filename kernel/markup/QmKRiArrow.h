#pragma once
// QmKRiArrow: the end symbol of a leader or a dimension line (kinds 0 to
// 33: open and filled heads, double and half heads, ticks, dots, circles,
// crosses, squares, an S curve, a thick bar and the zone symbols sized by
// the drafting standard), with its size, opening angle and colour. Build
// draws it at the origin of the drawing state's current matrix, the
// leader running along +x, and answers how far from the tip the line
// itself may start. No type identity.
#include <array>
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;

class QM_KERNEL_API QmKRiArrow : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiArrow)

 public:
  using Colour = std::array<uint8_t, 3>;

  // Kind 0 (or the kind given), not reversed, stem set, no colour, size
  // and angle 0 and not set.
  QmKRiArrow() = default;
  explicit QmKRiArrow(uint8_t kind) : m_ucKind(kind) {}
  // The values copied, the colour duplicated.
  QmKRiArrow(const QmKRiArrow& other);
  QmKRiArrow& operator=(const QmKRiArrow&) = delete;
  ~QmKRiArrow() override;

  void SetSize(double size) {
    m_dSize = size;
    m_ucSizeSet = 1;
  }
  void SetAngle(double degrees) {
    m_dAngle = degrees;
    m_ucAngleSet = 1;
  }
  // SetSize for the zone kinds 26 to 33 only.
  void SetSizeForZoneKind(double size);
  // Kinds 5 to 8, which look the same turned round.
  bool IsDotKind() const { return m_ucKind >= 5 && m_ucKind <= 8; }
  // Reversed = flag for kinds other than the dots; answers IsDotKind.
  bool SetReversedUnlessDot(bool reversed);
  // The size, 0 while not set.
  double GetSize() const { return m_ucSizeSet ? m_dSize : 0.0; }
  // 0 while the size is not set; size / 4 for kinds 4 and 12, size / 2 for
  // kinds 5 to 11, the size otherwise.
  double GetLengthAlongLine() const;
  // cos(angle / 2) x size, 0 while the size is not set.
  double GetDepth() const;
  void SetColor(const Colour& colour) { m_pColor = std::make_unique<Colour>(colour); }

  // Draws the head with the size when set, else defaultSize, and returns
  // the set-back length (0 for a reversed head). drawOverrun asks for the
  // flipped-overrun line beyond the tip even when the head is not reversed.
  double Build(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
               float defaultSize, bool drawOverrun);
  // The square figures of the zone kinds: full square [-z, z]^2 or half
  // [0, z] x [-z, z]; top the line above it, else the line on its left.
  static void DrawZoneSquare(QmMarkupTessData& tess, QmMarkupDrawingState& state, double z, double s, bool full,
                             bool top);

  // The names the dimension items use.
  double GetLength() const { return GetSize(); }
  void SetLength(double length) { SetSize(length); }
  double GetProjectedLength() const { return GetDepth(); }
  double GetOutsideLength() const { return GetLengthAlongLine(); }
  bool SetReversed(bool reversed) { return SetReversedUnlessDot(reversed); }
  double Draw(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state, float size,
              bool noOverrun) {
    // The stem flag alone decides the overrun of a reversed head here.
    const uint8_t stem = m_ucStem;
    if (noOverrun) m_ucStem = 0;
    const double back = Build(tess, parameters, state, size, false);
    m_ucStem = stem;
    return back;
  }

  uint8_t m_ucKind = 0;
  uint8_t m_ucReversed = 0;
  uint8_t m_ucStem = 1;
  std::unique_ptr<Colour> m_pColor;
  double m_dSize = 0.0;
  // Degrees; for kind 19 the line width.
  double m_dAngle = 0.0;
  uint8_t m_ucSizeSet = 0;
  uint8_t m_ucAngleSet = 0;
};
