#pragma once
// QmVPicturePattern: a vector picture fill pattern. Type id 1001504
// (shared with a topology mapper), PRC type 726: a tile of the given width
// and height drawn by a markup tessellation, either one of the built-in
// tiles (kinds 0 to 8) or a picture of its own (kind 9). The picture is
// shared, never copied.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmPattern.h"

class QM_KERNEL_API QmVPicturePattern : public QmPattern {
  QM_IDENTITY(QmVPicturePattern)

 public:
  static constexpr int32_t kOwnPicture = 9;
  static constexpr int32_t kLastBuiltin = 8;

  // Kind -1, size (-1, -1), no picture.
  QmVPicturePattern() = default;
  QmVPicturePattern(const QmVPicturePattern&) = default;
  ~QmVPicturePattern() override;

  // A pattern (count 0) of kind 9 sharing the tessellation, of the given
  // width and height, into out: 0. 200 (traced) for a null tessellation
  // or when allocation fails; -1 when the size is not positive. out is
  // null on failure.
  static int32_t CreateFromTessellation(const QmCstPtr<QmMarkupTessData>& tessellation, double width,
                                        double height, QmVPicturePattern*& out);
  // A pattern (count 0) of the built-in kind with its tile and size into
  // out: 0. 20 (traced) for a kind above 8 or below 0; the failure of the
  // tile; -1 for a kind without a tile (no positive size). out is null on
  // failure.
  static int32_t CreateBuiltin(int32_t kind, QmVPicturePattern*& out);
  // The tile of the kind in place of the picture (none for a kind without
  // one): 0; 200 (traced) when the tessellation cannot be allocated.
  int32_t BuildBuiltinPicture(int32_t kind);
  // 0 when width and height are both above 0; else -1 (traced 200).
  int32_t Validate() const;

  // The same kind; for kind 9 both pictures present with coordinate
  // arrays of one length and every coordinate near. The size takes no
  // part.
  bool IsEqual(const QmPattern& other) const override;
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                          QmPRCBaseWithFileStructure& record) const override;
  QmPattern* Clone() const override;

  int32_t m_iKind = -1;
  double m_dWidth = -1.0;
  double m_dHeight = -1.0;
  QmCstPtr<QmMarkupTessData> m_pPicture;
};

// The size of the built-in tile of the kind: 25.4 x 25.4 for kinds 7 and
// 8, (-1, -1) for the others.
QM_KERNEL_API void GetBuiltinVPictureSize(int32_t kind, double& width, double& height);
