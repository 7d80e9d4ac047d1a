#pragma once
// QmProductInformationEntry: one reader-specific entry of a product
// information. A reader that cannot resolve a reference while it reads
// (the entity it names lives in a file read later) leaves an entry: its
// texts are the arguments (identifiers and names along a path of product
// nodes), with optional overrides (material, location, layer, show state,
// a mark) and a kind that tells the product-tree treatment what to do with
// it. The product information owns its entries and copies them with
// itself.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/TString.h"
#include "core/QmCstPtr.h"

class QmDeserialization;
class QmMaterial;
class QmSerialization;
class QmTransformation3d;

class QM_KERNEL_API QmProductInformationEntry {
 public:
  // What an entry asks for.
  enum Kind : uint32_t {
    kDisplayOverride = 0,   // the designated entity's display
    kMarkupInView = 1,      // a markup linked to a view
    kEntityInView = 2,      // the designated entity listed in a view
    kMatesAndFlexible = 3,  // mates and flexible sub-assemblies
    kMarkupToFaces = 4,     // a markup linked to faces by identifier
    kMarkupToEdges = 5,     // a markup linked to edges by identifier
    kFeatureToFaces = 6,    // a feature linked to faces by name
    kFeatureToFacesOther = 7,
  };
  static constexpr uint16_t kNoLayer = 65535;
  static constexpr uint16_t kShown = 1;

  QmProductInformationEntry();
  // The texts copied; the material and the location shared.
  QmProductInformationEntry(const QmProductInformationEntry& other);
  QmProductInformationEntry& operator=(const QmProductInformationEntry& other);
  virtual ~QmProductInformationEntry();

  // A new entry of kind 3 holding the arguments (and sharing the location
  // when given); null when no memory can be had.
  static QmProductInformationEntry* Create(std::vector<QmString> arguments, QmTransformation3d* location);
  static QmProductInformationEntry* CreateFromArguments(std::vector<QmString> arguments);
  static QmProductInformationEntry* CreateFromArguments(const std::vector<TString>& arguments);
  // The argument that separates groups of arguments ("NewArg"), the same
  // object on every call.
  static const QmString& GetNewArgMarker();

  // A new entry of the same class with the same content.
  virtual QmProductInformationEntry* Clone() const;
  // Same mark, layer, show flags and kind, same texts (unit by unit), same
  // flags and integers, materials alike (both none, or equal by the
  // material's comparison) and locations alike (both none, or equal within
  // 1e-12).
  virtual bool IsEqual(const QmProductInformationEntry& other) const;
  bool operator==(const QmProductInformationEntry& other) const { return IsEqual(other); }

  // The native record at the stream's kernel version: the argument count
  // and texts, a bit and the generic material (another material kind is
  // not written), below kernel 15063 the shown bit, the mark, from 15051
  // a bit and the location's record, from 15063 the layer and the show
  // flags, from 15160 the kind. 1, or 0 with the stream's error set.
  uint32_t Serialize(QmSerialization& writer) const;
  // The reverse into this entry: fields the stream's version does not
  // carry keep their defaults (an older stream's shown bit sets only bit 0
  // of the show flags). A failed read leaves what was read so far.
  uint32_t Deserialize(QmDeserialization& reader);

  std::vector<QmString> m_aTexts;
  uint32_t m_uiFlags = 0;
  int32_t m_iValue0 = 0;
  int32_t m_iValue1 = 0;
  QmCstPtr<QmMaterial> m_pMaterial;
  QmCstPtr<QmTransformation3d> m_pLocation;
  // The graphics built from the entry are marked (behaviour 0x2000).
  bool m_bMark = false;
  uint16_t m_usLayer = kNoLayer;
  // Bit 0: shown; 0 hides the designated entity.
  uint16_t m_usShowFlags = kShown;
  uint32_t m_uiKind = kDisplayOverride;
};
