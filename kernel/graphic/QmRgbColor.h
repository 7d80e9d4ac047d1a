#pragma once
// QmRgbColor: one colour, three components from 0 to 1. No type
// identity.
//
// Two colours are equal when each channel's difference, counted in steps
// of 1/255, rounds to 0 with halves rounded up (IsSameColorChannel).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

// Whether two channels are one step of 1/255: d = a * 255 - b * 255 in
// single precision rounds (halves up) to 0, that is -0.5 <= d < 0.5. A NaN
// channel matches nothing.
QM_KERNEL_API bool IsSameColorChannel(float a, float b);

class QM_KERNEL_API QmRgbColor : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmRgbColor)

 public:
  // Black (0, 0, 0).
  QmRgbColor() = default;
  // Each channel clamped to [0, 1]; a NaN channel becomes 0.
  QmRgbColor(float red, float green, float blue);
  explicit QmRgbColor(const float rgb[3]);
  QmRgbColor(const QmRgbColor&) = default;
  QmRgbColor& operator=(const QmRgbColor& other);
  ~QmRgbColor() override;

  // IsSameColorChannel on blue, red and green.
  bool operator==(const QmRgbColor& other) const;
  bool operator!=(const QmRgbColor& other) const { return !(*this == other); }

  // The code of an exact primary colour: 1 black, 2 red, 3 green, 4 blue,
  // 5 yellow, 6 magenta, 7 cyan, 8 white; 1000 for any other colour.
  uint32_t GetColorCode() const;

  float m_fRed = 0.0f;
  float m_fGreen = 0.0f;
  float m_fBlue = 0.0f;
};

// The colour that drawing entities answer when their own colour index is
// not valid: black, alive from load time to exit.
QM_KERNEL_API const QmRgbColor& GetDefaultDrawingColor();
