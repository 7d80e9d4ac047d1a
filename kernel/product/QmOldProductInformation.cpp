/*
 * Copies, releases and streams the flat product record. Serialize and Deserialize walk the same
 * item sequence under the same two version thresholds, so a change to one must be mirrored in the
 * other or the later fields are read out of step. Their results run opposite ways: writing returns
 * 0 when done, while reading returns 1 when done and 0 on failure.
 */
#include "product/QmOldProductInformation.h"

#include <cstdlib>
#include <new>

#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// Stream versions from which the legacy record carries more.
constexpr uint32_t kMaskVersion = 3316;
constexpr uint32_t kThirdNameVersion = 4071;

}  // namespace

QmOldProductInformation::QmOldProductInformation(const QmOldProductInformation& other)
    : QmMemoryManageableObject(other),
      m_oValues(other.m_oValues),
      m_aTexts(other.m_aTexts),
      m_uiDefinedKeys(other.m_uiDefinedKeys),
      m_usFurtherFlags(other.m_usFurtherFlags),
      m_oText0(other.m_oText0),
      m_oText1(other.m_oText1),
      m_oText2(other.m_oText2) {
  // The destructor frees the block, so a copy needs one of its own; malloc is used because the
  // release goes through free.
  if (other.m_pBuffer != nullptr) {
    m_pBuffer = static_cast<uint8_t*>(std::malloc(1));
    if (m_pBuffer == nullptr) throw std::bad_alloc();
    *m_pBuffer = *other.m_pBuffer;
  }
}

QmOldProductInformation::~QmOldProductInformation() {
  std::free(m_pBuffer);
  m_pBuffer = nullptr;
}

// The complement is taken on 32 bits, so clearing touches only the given bits: with a mask of
// 0x0005, clearing 0x0004 leaves 0x0001.
void QmOldProductInformation::SetMaskBits(uint16_t bits, bool on) {
  if (on)
    m_uiDefinedKeys |= bits;
  else if ((m_uiDefinedKeys & bits) != 0)
    m_uiDefinedKeys &= ~static_cast<uint32_t>(bits);
}

uint32_t QmOldProductInformation::Serialize(QmSerialization& writer) {
  for (double value : m_oValues.m_adValues) writer.WriteDouble(value);
  writer.WriteUnsignedInteger(m_oValues.m_usValue);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aTexts.size()));
  for (const QmString& text : m_aTexts) writer.WriteQmString(text);
  const uint32_t version = writer.GetVersion();
  if (version >= kMaskVersion) {
    writer.WriteUnsignedInteger(m_uiDefinedKeys & 0xFFFFu);
    writer.WriteUnsignedInteger(m_usFurtherFlags);
  }
  if (version >= kThirdNameVersion) writer.WriteQmString(m_oText2);
  return 0;
}

uint32_t QmOldProductInformation::Deserialize(QmDeserialization& reader) {
  auto fail = [&reader]() -> uint32_t {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  };
  for (double& value : m_oValues.m_adValues)
    if (!reader.ReadDouble(&value)) return fail();
  uint32_t number = 0;
  if (!reader.ReadUnsignedInteger(&number)) return fail();
  // Keeps only the low 16 bits, so a stream value of 65537 ends up as 1.
  m_oValues.m_usValue = static_cast<uint16_t>(number);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return fail();
  // The list grows text by text: a corrupt count ends at the end of the
  // data instead of being allocated up front.
  m_aTexts.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmString text;
    if (reader.ReadWideString(text) == 0) return fail();
    m_aTexts.push_back(text);
  }
  // For a stream below a threshold, the fields it lacks keep what the object held before the call;
  // a reused object is not reset here.
  const uint32_t version = reader.GetVersion();
  if (version >= kMaskVersion) {
    if (!reader.ReadUnsignedInteger(&number)) return fail();
    m_uiDefinedKeys = number & 0xFFFFu;
    if (!reader.ReadUnsignedInteger(&number)) return fail();
    m_usFurtherFlags = static_cast<uint16_t>(number);
  }
  if (version >= kThirdNameVersion && reader.ReadWideString(m_oText2) == 0) return fail();
  return 1;
}
