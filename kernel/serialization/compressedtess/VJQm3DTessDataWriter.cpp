/*
 * Compresses a tessellation onto a bit stream in two steps that must run in order. Prepare builds
 * a fresh indexed mesh for each attempt and, on success, leaves coded triangles, quantised
 * coordinates and per-face flags in the members. Encode may follow only when Prepare returned 0;
 * it packs those members into Huffman or plain sections and writes them in one fixed order.
 * Coordinates, face indices and references travel as a run of widths followed by a run of values,
 * so the widths tell how many bits each value takes. The coder's tolerances and normal angle bits
 * are set through free functions, outside the object.
 */
#include "serialization/compressedtess/VJQm3DTessDataWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "qmkgeom/QmgSerialization.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedtess/THuffman.h"
#include "serialization/compressedtess/VJFaceCountBound.h"
#include "serialization/compressedtess/VJNormalCoding.h"
#include "serialization/compressedtess/VJSmallEdgeSimplicateur.h"
#include "serialization/compressedtess/VJTessMesh.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {

// Turns values into deltas in place and gives the width deltas; -1 when a
// width exceeds 32.
int32_t DeltaCodeIndexArray(std::vector<int32_t>& values, std::vector<int8_t>& widthDeltas,
                            std::vector<int32_t>& widths) {
  // The subtraction is done on unsigned values, so a step that leaves the signed range wraps
  // instead of being undefined, and adding the deltas modulo 2^32 restores the input. For example
  // 5, 7, 7, 4 becomes 5, 2, 0, -3. Widths are delta coded in the same way, starting from 0.
  widthDeltas.clear();
  widths.clear();
  uint32_t previous = 0;
  int32_t previousWidth = 0;
  for (int32_t& v : values) {
    const uint32_t current = static_cast<uint32_t>(v);
    const int32_t d = static_cast<int32_t>(current - previous);
    previous = current;
    v = d;
    const int32_t w = GetVJSignedWidth(d);
    if (w > 32) return -1;
    widthDeltas.push_back(static_cast<int8_t>(w - previousWidth));
    widths.push_back(w);
    previousWidth = w;
  }
  return 0;
}

// A section in Huffman form (more than 3 elements) or plain; the code is
// built before anything is written.
struct CharSection {
  // Points at the caller's vector, which must stay alive and unchanged until Write. A null code
  // after Prepare means the plain form.
  const std::vector<int8_t>* values = nullptr;
  std::unique_ptr<THuffman<char>> code;
  bool Prepare(const std::vector<int8_t>& v, uint8_t width, bool unsignedSymbols) {
    values = &v;
    if (v.size() <= 3) return true;
    std::vector<char> symbols(v.begin(), v.end());
    code = std::make_unique<THuffman<char>>(width, unsignedSymbols, symbols);
    return code->Encode();
  }
  // Without the form bit the stream does not say which form follows, so the reader has to derive
  // it from the element count it already knows.
  void Write(QmgSerialization& s, bool formBit) const {
    if (formBit) s.WriteBit(code != nullptr);
    if (code != nullptr) {
      code->GetBits().WriteToStream(s);
      return;
    }
    s.WriteUnsignedInteger(static_cast<uint32_t>(values->size()));
    for (int8_t c : *values) s.WriteCharacter(static_cast<char>(c));
  }
};

struct ShortSection {
  const std::vector<uint16_t>* values = nullptr;
  std::unique_ptr<THuffman<short>> code;
  bool Prepare(const std::vector<uint16_t>& v, uint8_t width) {
    values = &v;
    if (v.size() <= 3) return true;
    std::vector<short> symbols;
    symbols.reserve(v.size());
    // The cast keeps the 16-bit pattern; values above 32767 turn negative here, which is why the
    // code is built with unsigned symbols.
    for (uint16_t x : v) symbols.push_back(static_cast<short>(x));
    code = std::make_unique<THuffman<short>>(width, true, symbols);
    return code->Encode();
  }
  void Write(QmgSerialization& s) const {
    s.WriteBit(code != nullptr);
    if (code != nullptr) {
      code->GetBits().WriteToStream(s);
      return;
    }
    s.WriteUnsignedInteger(static_cast<uint32_t>(values->size()));
    for (uint16_t c : *values) {
      // Low byte first: 0x1234 goes out as 0x34, 0x12.
      s.WriteCharacter(static_cast<char>(c & 0xFF));
      s.WriteCharacter(static_cast<char>(c >> 8));
    }
  }
};

// Narrows to single precision and writes the four bytes lowest first, whatever the byte order of
// the machine: 1.0 (0x3F800000) gives 00, 00, 80, 3F.
void WriteFloat32(QmgSerialization& s, double value) {
  const float f = static_cast<float>(value);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  for (int b = 0; b < 4; ++b) s.WriteBitField((bits >> (8 * b)) & 0xFFu, 8);
}

}  // namespace

VJQm3DTessDataWriter::VJQm3DTessDataWriter(QmgSerialization& stream, Qm3DTessData& tessellation,
                                           const QmFileGraphicsTables* styles)
    : m_rStream(stream), m_rTessellation(tessellation), m_pStyles(styles) {}

VJQm3DTessDataWriter::~VJQm3DTessDataWriter() = default;

// Repeats PrepareOnce with a tolerance ten times finer as long as it asks for a retry. With no
// given tolerance and a candidate of 1, the attempts use 1, 0.1 and 0.01; then 0.01 is not above 1
// / 100 and the result is -1. A given tolerance at or below a hundredth of the candidate gets a
// single attempt.
int32_t VJQm3DTessDataWriter::Prepare(QmCompressedTessParameters& parameters) {
  double* const given = parameters.m_pdTolerance;
  int32_t result = -1;
  double candidate = 0.0;
  for (;;) {
    bool retry = false;
    result = PrepareOnce(parameters, candidate, retry);
    if (result == 0 || !retry) break;
    if (parameters.m_pdTolerance != nullptr && !(*parameters.m_pdTolerance > candidate / 100.0)) {
      result = -1;
      break;
    }
    // The retry value lives in a member because the parameter block holds a pointer to it during
    // the next attempt.
    m_dRetryTolerance = m_dTolerance / 10.0;
    parameters.m_pdTolerance = &m_dRetryTolerance;
  }
  // The block must not keep pointing into this writer.
  parameters.m_pdTolerance = given;
  return result;
}

// One attempt at a single tolerance. The retry flag is raised only for failures a finer tolerance
// may cure; bad parameters or a mesh that cannot be built end the attempts at once. The candidate
// is handed back so that Prepare can limit the retries.
int32_t VJQm3DTessDataWriter::PrepareOnce(QmCompressedTessParameters& parameters, double& candidate, bool& retry) {
  retry = false;
  // Results of a failed attempt must not mix with this one: the coordinate arrays are appended to
  // below.
  m_oCoded = VJTessEncoding{};
  m_aCoordinateWidths.clear();
  m_aCoordinateValues.clear();
  m_bRecalculate = parameters.m_ucRecalculateNormals != 0;
  const double f1 = parameters.m_dFactor1, f2 = parameters.m_dFactor2;
  // Encode asks for this setting again, both as symbol width of the normal codes and as a written
  // byte, so it must not change between the two calls.
  SetNormalAngleBits(10);
  VJTessMesh mesh;
  if (m_bRecalculate && parameters.m_pdCreaseAngle != nullptr)
    mesh.m_fCreaseAngle = static_cast<float>(*parameters.m_pdCreaseAngle);
  if (mesh.Build(m_rTessellation, m_pStyles) != 0) return -1;
  m_bIsCalculated = (m_rTessellation.m_usFlags & 2u) != 0;
  m_bHasFaces = (m_rTessellation.m_usFlags & 1u) != 0;
  m_uiFaceRecords = m_rTessellation.GetNumberOfFaces();
  if (!m_bHasFaces && mesh.SegmentByCreaseAngle(10.0) != 0) return -1;
  // The negated form also rejects NaN, and the lower bound keeps the division below finite.
  if (!(f1 >= 1e-12) || !(f2 >= 1e-12)) return -1;
  const double t0 = 0.01 / (f1 * f2);
  const PrcPt diagonal = mesh.m_oMax - mesh.m_oMin;
  const float d = static_cast<float>(std::sqrt(diagonal.Dot(diagonal)));
  const double t = static_cast<double>(d / 1000.0f);
  // The smaller of the two wins. With both factors 1, a diagonal of 5 gives 0.005 (a thousandth of
  // it), while a diagonal of 100 would give 0.1 and is held to 0.01. A mesh of zero extent gives
  // 0, which is rejected below unless a tolerance was given.
  candidate = t0 >= t ? t : t0;
  m_dTolerance = parameters.m_pdTolerance != nullptr ? *parameters.m_pdTolerance : candidate;
  if (!(m_dTolerance > 0.0) || !std::isfinite(m_dTolerance)) return -1;
  m_oOrigin = (mesh.m_oMin + mesh.m_oMax) * 0.5;
  // Set again on every attempt, before simplifying and encoding, because a retry changes
  // m_dTolerance.
  SetVJEpsilon(1e-9);
  SetVJHundredthTolerance(m_dTolerance / 100.0);
  SetVJBaseTolerance(m_dTolerance);
  SetVJTenthTolerance(m_dTolerance / 10.0);
  SetVJSharedHundredthTolerance(m_dTolerance / 100.0);
  {
    VJSmallEdgeSimplicateur simplify(m_dTolerance, &mesh, m_pProgress);
    if (simplify.Run() != 0) {
      retry = true;
      return -1;
    }
  }
  if (EncodeTessMesh(mesh, m_bRecalculate, m_dTolerance, m_oOrigin, m_oCoded) != 0) {
    retry = true;
    return -1;
  }
  // The reader sizes the per-face entries by the largest face index + 1.
  if (m_bHasFaces && static_cast<uint32_t>(m_oCoded.largestFace + 1) != m_uiFaceRecords) return -1;
  // A record without coded triangles comes back with its behaviour only:
  // the styles travel with the triangles. A record whose styles would be
  // lost leaves the tessellation to the plain form; when simplification
  // took its triangles, a finer tolerance may keep them.
  if (m_bHasFaces) {
    std::vector<uint8_t> coded(m_uiFaceRecords, 0);
    for (int32_t f : m_oCoded.faceIndices)
      if (f >= 0 && static_cast<uint32_t>(f) < m_uiFaceRecords) coded[static_cast<uint32_t>(f)] = 1;
    for (uint32_t f = 0; f < m_uiFaceRecords; ++f) {
      if (coded[f] != 0) continue;
      // Entries equal to kNoStyle carry nothing, so a record holding only those may go without
      // coded triangles.
      const QmTArray<uint16_t>& styles = m_rTessellation.GetFaceTessData(f)->m_aStyles;
      for (uint32_t i = 0; i < styles.GetCount(); ++i)
        if (styles[i] != QmFaceTessData::kNoStyle) {
          retry = mesh.m_aFaceTriangleCounts[f] != 0;
          return -1;
        }
    }
  }
  // The mesh ends with this call, so whatever Encode needs from it is copied into members.
  m_aFlatFaces = mesh.m_aFlat;
  // Each point gives three entries in the order x, y, z; widths and values stay parallel.
  for (const PrcPt& p : m_oCoded.points) {
    for (double c : {p.x, p.y, p.z}) {
      int32_t width = 0, value = 0;
      if (QuantizeVJValue(c, &width, &value) != 0) return -1;
      m_aCoordinateWidths.push_back(static_cast<int8_t>(width));
      m_aCoordinateValues.push_back(value);
    }
  }
  m_aColourFlags = mesh.m_aColourFlags;
  m_aMultiStyle = mesh.m_aMultiStyle;
  m_aTexturedCounts = mesh.m_aTexturedCounts;
  m_aBehaviourBytes = mesh.m_aBehaviourBytes;
  m_bSomeBehaviour = mesh.m_bSomeBehaviour;
  m_fCreaseAngle = mesh.m_fCreaseAngle;
  return 0;
}

int32_t VJQm3DTessDataWriter::Encode() {
  QmgSerialization& s = m_rStream;
  // Every code first: nothing is written when one fails.
  CharSection widths, symbols, faceWidths, referenceWidths, colours, behaviours;
  ShortSection normals, styles;
  // Copies, because the delta coding below overwrites its input.
  std::vector<int32_t> faceValues = m_oCoded.faceIndices, referenceValues = m_oCoded.references;
  std::vector<int8_t> faceDeltas, referenceDeltas;
  std::vector<int32_t> faceBitWidths, referenceBitWidths;
  std::vector<int8_t> behaviourBytes(m_aBehaviourBytes.begin(), m_aBehaviourBytes.end());
  // allTexture matters only together with someTexture, so its value for an empty list has no
  // effect.
  bool someColour = false, someMulti = false, someTexture = false, allTexture = true;
  for (uint8_t c : m_aColourFlags) someColour |= c != 0;
  for (uint8_t c : m_aMultiStyle) someMulti |= c != 0;
  for (uint32_t c : m_aTexturedCounts) {
    someTexture |= c != 0;
    allTexture &= c != 0;
  }
  if (!widths.Prepare(m_aCoordinateWidths, 6, false) || !symbols.Prepare(m_oCoded.gateSymbols, 2, true)) return -1;
  if (DeltaCodeIndexArray(faceValues, faceDeltas, faceBitWidths) != 0 || !faceWidths.Prepare(faceDeltas, 6, false))
    return -1;
  if (DeltaCodeIndexArray(referenceValues, referenceDeltas, referenceBitWidths) != 0 ||
      referenceDeltas.size() != m_oCoded.references.size() || !referenceWidths.Prepare(referenceDeltas, 6, false))
    return -1;
  if (!m_bRecalculate && !normals.Prepare(m_oCoded.normalCodes, static_cast<uint8_t>(GetNormalAngleBits())))
    return -1;
  if (m_bSomeBehaviour && !behaviours.Prepare(behaviourBytes, 8, true)) return -1;
  if (someColour && !colours.Prepare(m_oCoded.colourBytes, 8, true)) return -1;
  if (!styles.Prepare(m_oCoded.triangleStyles, 16)) return -1;

  // Without face records the whole tessellation counts as one face, and entry 0 of each per-face
  // array is written.
  const uint32_t faceEntries = m_bHasFaces ? m_uiFaceRecords : 1u;
  // The face count must be carried as the reader asks (see VJFaceCountBound.h).
  uint64_t perFaceEntries = m_bRecalculate ? 0u : m_aFlatFaces.size();
  if (someColour || someMulti || (someTexture && !allTexture))
    perFaceEntries = std::max<uint64_t>(perFaceEntries, faceEntries);
  if (m_bSomeBehaviour) perFaceEntries = std::max<uint64_t>(perFaceEntries, behaviourBytes.size());
  // Widened before adding 1, so the largest index cannot overflow; an index of -1 gives a count of
  // 0.
  const uint64_t faceCount = static_cast<uint64_t>(static_cast<int64_t>(m_oCoded.largestFace) + 1);
  if (!IsVJFaceCountHeld(faceCount, m_oCoded.faceIndices.size(), perFaceEntries)) return -1;
  // No failure is returned from here on. The order of the writes below is the format itself, so a
  // field can only be moved together with the reader.
  s.WriteUnsignedInteger(173, "PRC_TYPE_TESS_3D_Compressed");
  s.WriteBit(m_bIsCalculated);
  s.WriteBit(m_bHasFaces);
  s.WriteDouble(m_dTolerance);
  WriteFloat32(s, m_oOrigin.x);
  WriteFloat32(s, m_oOrigin.y);
  WriteFloat32(s, m_oOrigin.z);
  widths.Write(s, true);
  for (size_t i = 0; i < m_aCoordinateValues.size(); ++i)
    WriteVJSignedValue(s, m_aCoordinateValues[i], static_cast<uint32_t>(m_aCoordinateWidths[i]));
  symbols.Write(s, true);
  faceWidths.Write(s, true);
  for (size_t i = 0; i < faceValues.size(); ++i)
    WriteVJSignedValue(s, faceValues[i], static_cast<uint32_t>(faceBitWidths[i]));
  // The count and flags precede the references because a set flag stands for one reference; the
  // number of set flags therefore gives the length of the next section, which is written without
  // its form bit.
  s.WriteUnsignedInteger(static_cast<uint32_t>(m_oCoded.referenceFlags.size()));
  for (uint8_t f : m_oCoded.referenceFlags) s.WriteBit(f != 0);
  referenceWidths.Write(s, false);
  for (size_t i = 0; i < referenceValues.size(); ++i)
    WriteVJSignedValue(s, referenceValues[i], static_cast<uint32_t>(referenceBitWidths[i]));
  s.WriteBit(m_bRecalculate);
  if (!m_bRecalculate) {
    // Precedes the normal codes, whose symbols have this width.
    s.WriteCharacter(static_cast<char>(GetNormalAngleBits()));
    s.WriteUnsignedInteger(static_cast<uint32_t>(m_oCoded.normalBits.size()));
    for (uint8_t b : m_oCoded.normalBits) s.WriteBit(b != 0);
    normals.Write(s);
    // No count is written; the number of flags has to follow from the face indices already sent.
    for (uint8_t f : m_aFlatFaces) s.WriteBit(f != 0);
  } else {
    for (uint8_t b : m_oCoded.orientationBits) s.WriteBit(b != 0);
    s.WriteDouble(static_cast<double>(m_fCreaseAngle));
    s.WriteCharacter(0);
  }
  s.WriteBit(someColour);
  if (someColour) {
    for (uint32_t f = 0; f < faceEntries; ++f) s.WriteBit(m_aColourFlags[f] != 0);
    colours.Write(s, true);
  }
  s.WriteBit(someMulti);
  if (someMulti)
    for (uint32_t f = 0; f < faceEntries; ++f) s.WriteBit(m_aMultiStyle[f] != 0);
  // Written even when there are no styles: an empty list takes the plain form with a count of 0.
  styles.Write(s);
  // The sense is inverted compared with the colour and style bits: a set bit means that no texture
  // data follows.
  s.WriteBit(!someTexture);
  if (someTexture) {
    m_oCoded.texReuse.WriteToStream(s);
    s.WriteUnsignedInteger(static_cast<uint32_t>(m_oCoded.texReused.size()));
    for (uint32_t v : m_oCoded.texReused) WriteVJLengthedValue(s, v);
    // A zero goes before the values, which are not quantised but sent as 32-bit floats.
    s.WriteDouble(0.0);
    s.WriteUnsignedInteger(static_cast<uint32_t>(m_oCoded.texValues.size()));
    for (double v : m_oCoded.texValues) WriteFloat32(s, v);
    // When every face is textured this one bit replaces the per-face flags.
    s.WriteBit(allTexture);
    if (!allTexture)
      for (uint32_t f = 0; f < faceEntries; ++f) s.WriteBit(m_aTexturedCounts[f] != 0);
  }
  s.WriteBit(m_bSomeBehaviour);
  if (m_bSomeBehaviour) behaviours.Write(s, true);
  return 0;
}
