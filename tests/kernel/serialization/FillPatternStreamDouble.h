#pragma once
// A stand-in for the content of the fill patterns (the entries of
// PatternStreamServices that the drawings' serialization fills), installed
// for one scope and restored after it. It writes each pattern's references
// as the globals writer leaves them in the written copies (linked pattern,
// colour and material as written positions; hatch-line styles through the
// style index), so that the tables' registration and renumbering can be
// checked on a round trip:
//   all       UnsignedInteger linked pattern + 1
//   dotting   Double pitch, Character flag, UnsignedInteger colour + 1
//   hatching  UnsignedInteger n; n x (4 Doubles start and offset, Double
//             angle, style index)
//   solid     Bit material, UnsignedInteger index + 1 (0 for none)
//   picture   Integer kind, Double width, Double height
#include <cstdint>

#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "view/QmDottingPattern.h"
#include "view/QmHatchingPattern.h"
#include "view/QmPatternStreamServices.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

namespace gfxtest {

class FillPatternStreamDouble {
 public:
  FillPatternStreamDouble() : m_oSaved(PatternStreamServices()) {
    PatternStreamServices().serializePRC = &Write;
    PatternStreamServices().deserializePRC = &Read;
  }
  FillPatternStreamDouble(const FillPatternStreamDouble&) = delete;
  FillPatternStreamDouble& operator=(const FillPatternStreamDouble&) = delete;
  ~FillPatternStreamDouble() { PatternStreamServices() = m_oSaved; }

  static uint32_t Write(const QmPattern& pattern, QmSerialization& w) {
    w.WriteUnsignedInteger(static_cast<uint32_t>(pattern.m_iLinkedPatternIndex + 1));
    if (const auto* dotting = dynamic_cast<const QmDottingPattern*>(&pattern)) {
      w.WriteDouble(dotting->m_dPitch);
      w.WriteCharacter(static_cast<char>(dotting->m_ucFlag));
      w.WriteUnsignedInteger(dotting->m_uiColorIndex + 1);
    } else if (const auto* hatching = dynamic_cast<const QmHatchingPattern*>(&pattern)) {
      w.WriteUnsignedInteger(hatching->GetLineCount());
      for (uint32_t k = 0; k < hatching->GetLineCount(); ++k) {
        const QmHatchingPatternLine& line = *hatching->GetLine(k);
        for (double v : {line.m_adStart[0], line.m_adStart[1], line.m_adOffset[0], line.m_adOffset[1], line.m_dAngle})
          w.WriteDouble(v);
        QmStyleIndex::WriteStyleIndex(w, line.m_usStyle);
      }
    } else if (const auto* solid = dynamic_cast<const QmSolidPattern*>(&pattern)) {
      w.WriteBit(solid->IsMaterial());
      w.WriteUnsignedInteger(solid->m_uiColorWord == 0xFFFFFFFFu ? 0u : (solid->m_uiColorWord & 0x7FFFFFFFu) + 1);
    } else if (const auto* picture = dynamic_cast<const QmVPicturePattern*>(&pattern)) {
      w.WriteInteger(picture->m_iKind);
      w.WriteDouble(picture->m_dWidth);
      w.WriteDouble(picture->m_dHeight);
    } else {
      return 0;
    }
    return 1;
  }

  static int Read(QmPattern& pattern, QmDeserialization& r) {
    uint32_t v = 0;
    if (!r.ReadUnsignedInteger(&v)) return 0;
    pattern.m_iLinkedPatternIndex = static_cast<int32_t>(v) - 1;
    if (auto* dotting = dynamic_cast<QmDottingPattern*>(&pattern)) {
      char flag = 0;
      if (!r.ReadDouble(&dotting->m_dPitch) || !r.ReadCharacter(&flag) || !r.ReadUnsignedInteger(&v)) return 0;
      dotting->m_ucFlag = static_cast<uint8_t>(flag);
      dotting->m_uiColorIndex = v - 1;
      return 1;
    }
    if (auto* hatching = dynamic_cast<QmHatchingPattern*>(&pattern)) {
      uint32_t n = 0;
      if (!r.ReadUnsignedInteger(&n)) return 0;
      for (uint32_t k = 0; k < n; ++k) {
        auto* line = new QmHatchingPatternLine();
        if (!r.ReadDouble(&line->m_adStart[0]) || !r.ReadDouble(&line->m_adStart[1]) ||
            !r.ReadDouble(&line->m_adOffset[0]) || !r.ReadDouble(&line->m_adOffset[1]) ||
            !r.ReadDouble(&line->m_dAngle) || !QmStyleIndex::ReadStyleIndex(r, line->m_usStyle)) {
          delete line;
          return 0;
        }
        // An equal line already held is not taken.
        const uint32_t before = hatching->GetLineCount();
        if (hatching->AddLine(line) != 0 || hatching->GetLineCount() == before) delete line;
      }
      return 1;
    }
    if (auto* solid = dynamic_cast<QmSolidPattern*>(&pattern)) {
      bool material = false;
      if (!r.ReadBit(&material) || !r.ReadUnsignedInteger(&v)) return 0;
      solid->m_uiColorWord = v == 0 ? 0xFFFFFFFFu : ((v - 1) | (material ? 0x80000000u : 0u));
      return 1;
    }
    if (auto* picture = dynamic_cast<QmVPicturePattern*>(&pattern))
      return r.ReadInteger(&picture->m_iKind) && r.ReadDouble(&picture->m_dWidth) && r.ReadDouble(&picture->m_dHeight);
    return 0;
  }

 private:
  QmPatternStreamServices m_oSaved;
};

}  // namespace gfxtest
