#pragma once
// The front door of markup tessellation: a markup becomes the drawing item
// of its kind (CreateMarkupItem), the item reads the markup, and draws
// itself into a QmMarkupTessData through a fresh drawing state.
//
// The item kinds are tried in a fixed order: rich-text graphics texts,
// texts, datums, GD&T frames, dimensions, roughness symbols, balloons,
// locators, line and spot weldings, fasteners, measurement points,
// graphics with texts, graphics, arrows, tables, NOA notes; a markup that
// is none of them but already carries a finished drawing gets a plain
// linked item, any other answers -1.
//
// Texts that name no font take the parameters' default font, else the
// font library's default font, at the default size 10 when none is given.
//
// Statuses: 0; 200 for a null markup or item; -1 when no item could be
// made or the item could not read its markup; kQmMarkupTextWithoutFont
// when the markup has texts and no font is found to lay them out (no
// font manager, or neither the font named nor the default font is there).
// A failed call leaves the
// caller's drawing as it was: a drawing read from a file is never lost to
// a markup the kernel cannot draw itself.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmKRiLink;
class QmKRiView;
class QmMarkup;
class QmMarkupTessData;
class QmMarkupTessParam;

inline constexpr int32_t kQmMarkupTextWithoutFont = -4902;

// Bit 2 of a drawing's behaviour byte: the drawing is finished (the
// graphics a markup's item converts are in it), so the markup is not
// drawn again.
inline constexpr uint8_t kQmMarkupDrawingFinished = 0x04u;

// The two dimension families an item is made in.
enum class QmDimensionFamily { kCad, kCv5 };

// The class a dimension of the given type becomes in its family: a new
// item (count 0), or null when the pool has no memory. Angles (type 4)
// are always made in the CAD family.
QM_KERNEL_API QmKRiLink* NewDimensionItem(uint32_t dimensionType, QmDimensionFamily family);

// Makes the item of the markup's kind into item (replacing what it held)
// and has it read the markup; parameters receive the display flags of the
// kind and what the markup's text properties give: their font (before the
// reading; a font marked "(fnx)" sets display flags 0x50), their text
// height at the parameters' scale and the colour of their line style
// (else of the graphics) for the texts, the item and lines the graphics
// leave uncoloured (after it); texts without a font take the default
// font and size (see above). 0; -1 when no kind matches or the reading fails (item then holds
// the new item, or null when none was made).
QM_KERNEL_API int32_t CreateMarkupItem(QmCstPtr<QmMarkup>& markup, QmMarkupTessParam& parameters,
                                       QmCstPtr<QmKRiLink>& item);

// Draws the markup: the drawing goes into out (a new drawing when out is
// null; an existing one is replaced only on success, and one that others
// share stays theirs unchanged while out gets the new one) and the item made is
// left in item. A markup whose drawing is finished is not drawn again:
// out then shares that drawing. 0, 200 for a null markup, -1 (also for a
// drawing that would hold a coordinate that is not a finite number, or a
// graphics drawing too large to convert), kQmMarkupTextWithoutFont.
QM_KERNEL_API int32_t TessellateMarkup(QmCstPtr<QmMarkup> markup, const QmMarkupTessParam& parameters,
                                       QmCstPtr<QmMarkupTessData>& out, QmCstPtr<QmKRiLink>& item);
// The same, the item released at the end.
QM_KERNEL_API int32_t TessellateMarkup(QmCstPtr<QmMarkup> markup, const QmMarkupTessParam& parameters,
                                       QmCstPtr<QmMarkupTessData>& out);

// The second pass over a markup already drawn into out: a text markup's
// item is made and reads the markup again; the drawing is left as it is
// (codes, texts and coordinates). 0; 200 for a null markup or drawing; -1
// when the text item cannot read its markup.
QM_KERNEL_API int32_t RetessellateMarkup(QmCstPtr<QmMarkup> markup, const QmMarkupTessParam& parameters,
                                         QmCstPtr<QmMarkupTessData>& out, QmCstPtr<QmKRiLink>& item);

// Draws a view item and the markups the view shows into out: one drawing
// labelled with the item's name, behaviour bit 0 set when the item is not
// shown, holding the drawing of each markup in turn as it stands (within
// a matrix block of the parameters' matrix when they carry one that is
// not the identity). out takes the drawing as TessellateMarkup's does.
// 0; 200 for a null view item or a markup without a drawing (out then as
// it was).
QM_KERNEL_API int32_t TessellateMarkupViewItem(QmCstPtr<QmKRiView> view,
                                               const QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                               const QmMarkupTessParam& parameters, QmCstPtr<QmMarkupTessData>& out);

// Draws an item that the caller holds into out (created when null, else
// emptied first, or replaced when others share it). 0, 200 for a null
// item, or -1 (out unchanged) for a drawing that would hold a coordinate
// that is not a finite number.
QM_KERNEL_API int32_t TessellateMarkupItem(QmCstPtr<QmKRiLink> item, const QmMarkupTessParam& parameters,
                                           QmCstPtr<QmMarkupTessData>& out);
