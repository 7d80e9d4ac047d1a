#include "graphic/QmRgbColors.h"

#include "core/QmSessionTablesLock.h"
#include "graphic/QmRgbColorsServices.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"

QmRgbColors::~QmRgbColors() = default;

int32_t QmRgbColors::WriteByPlugin(QmModelFileWriterData* writerData) {
  auto* write = RgbColorsServices().writeByPlugin;
  return write != nullptr ? write(*this, writerData) : -1;
}

uint32_t QmRgbColors::GetFloatCount() const {
  const QmSessionTablesLock lock;
  return m_afComponents.GetCount();
}

void QmRgbColors::Clear() {
  const QmSessionTablesLock lock;
  m_afComponents.SetCapacity(0);
}

bool QmRgbColors::IsValidColorIndex(uint32_t index) const {
  const QmSessionTablesLock lock;
  return index < m_afComponents.GetCount() && index % 3 == 0;
}

bool QmRgbColors::GetColor(uint32_t index, float out[3]) const {
  const QmSessionTablesLock lock;
  if (!IsValidColorIndex(index)) return false;
  for (uint32_t i = 0; i < 3; ++i) out[i] = m_afComponents[index + i];
  return true;
}

QmRgbColor QmRgbColors::GetRgbColor(uint32_t index) const {
  float rgb[3];
  if (!GetColor(index, rgb)) return QmRgbColor();
  return QmRgbColor(rgb);
}

uint32_t QmRgbColors::AddColor(float red, float green, float blue) {
  // A NaN never matches a stored channel, so it would be added anew on
  // every call: it is stored as 0. Other channels are taken as they are.
  const QmSessionTablesLock lock;
  if (std::isnan(red)) red = 0.0f;
  if (std::isnan(green)) green = 0.0f;
  if (std::isnan(blue)) blue = 0.0f;
  const uint32_t floats = m_afComponents.GetCount() - m_afComponents.GetCount() % 3;
  const float* data = m_afComponents.GetData();
  for (uint32_t i = 0; i < floats; i += 3) {
    if (IsSameColorChannel(red, data[i]) && IsSameColorChannel(green, data[i + 1]) &&
        IsSameColorChannel(blue, data[i + 2]))
      return i;
  }
  const uint32_t index = m_afComponents.GetCount();
  m_afComponents.Append(red);
  m_afComponents.Append(green);
  m_afComponents.Append(blue);
  return index;
}

uint32_t QmRgbColors::AddColor(const QmRgbColor& colour) {
  return AddColor(colour.m_fRed, colour.m_fGreen, colour.m_fBlue);
}

uint32_t QmRgbColors::AddColorComponents(const float rgb[3]) { return AddColor(QmRgbColor(rgb)); }

uint32_t QmRgbColors::AddColors(const QmTArray<float>& triples, QmTArray<unsigned int>& indices) {
  const uint32_t n = triples.GetCount();
  if (n % 3 != 0) ThrowStrongAssertFailed();
  const QmSessionTablesLock lock;
  const uint64_t needed = uint64_t{m_afComponents.GetCount()} + n;
  if (needed > 0xFFFFFFFFu) ThrowStrongAssertFailed();
  if (needed > m_afComponents.GetCapacity()) m_afComponents.SetCapacity(static_cast<uint32_t>(needed));
  const uint32_t colours = n / 3;
  if (indices.GetCapacity() < colours) indices.SetCapacity(colours);
  indices.m_uiCount = colours;
  for (uint32_t k = 0; k < colours; ++k) indices.GetData()[k] = AddColorComponents(triples.GetData() + 3 * k);
  return 0;
}
