/*
 * Builds the object tree of a one-page PDF around PRC bytes and writes it by closing the
 * ezpdf::File. Control descends from the catalog through the pages and the page to the annotation,
 * which receives the view and the 3D stream; each helper fills a dictionary handed down to it. The
 * file object owns the dictionaries and arrays, so helpers pass plain pointers and the tree may
 * hold back links. Failures below the entry point travel as exceptions and end there as false.
 */
#include "pdf/QmWrite3DPdfFile.h"

#include <cmath>
#include <string>

#include "pdf/EzPdfArray.h"
#include "pdf/EzPdfDict.h"
#include "pdf/EzPdfFile.h"
#include "transformation/QmMatrix.h"

using ezpdf::Array;
using ezpdf::Dict;
using ezpdf::Name;

namespace {

// A landscape page of 792 by 612 points, whatever the model.
constexpr float kPageBox[4] = {0.0f, 0.0f, 792.0f, 612.0f};
// A dark grey (64/255 per component).
constexpr float kBackground[3] = {0.25098f, 0.25098f, 0.25098f};
constexpr const char* kProducer = "Halvergrun";

// The array is made through dict but not entered in it; the caller stores it under a key. The
// names are leaves that the array takes over.
Array* stNameArray(Dict& dict, std::initializer_list<const char*> names) {
  Array* array = dict.NewArray();
  for (const char* n : names) array->Add(new Name(n));
  return array;
}

void stAddFont(Dict& resources, const char* baseFont) {
  Dict* font = resources.NewDict();
  font->SetName(Name("Type"), Name("Font"));
  font->SetName(Name("Subtype"), Name("TrueType"));
  font->SetName(Name("BaseFont"), Name(baseFont));
  // The Font dictionary must already be in resources, or the new font is not entered anywhere.
  // Each font is keyed by its own base name.
  ezpdf::BaseObject* fonts = resources.Find(Name("Font"));
  if (fonts) static_cast<Dict*>(fonts)->SetObject(Name(baseFont), font);
}

void stAddStandardFonts(Dict& resources) {
  stAddFont(resources, "Helvetica");
  stAddFont(resources, "Times-Roman");
  stAddFont(resources, "Courier");
}

void stFillResources(Dict& resources) {
  resources.SetObject(Name("ProcSet"), stNameArray(resources, {"PDF", "Text", "ImageA", "ImageB", "ImageC"}));
  // Has to come before the fonts, since stAddFont looks this entry up.
  resources.AddDict(Name("Font"));
  stAddStandardFonts(resources);
}

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec u, Vec d) { return {u.y * d.z - u.z * d.y, u.z * d.x - u.x * d.z, u.x * d.y - u.y * d.x}; }
Vec Normalised(Vec v) {
  // The test is on the squared length, so a vector of length 1e-12 or less becomes zero instead of
  // being divided by almost nothing.
  double sq = Dot(v, v);
  if (sq > 1e-24) return (1.0 / std::sqrt(sq)) * v;
  return {0.0, 0.0, 0.0};
}
// The rotation part of m applied to v, and column c of that part.
Vec Rotate(const double m[16], Vec v) {
  // Coefficients lie column by column: m[4] is the first row of the second column, and m[12] to
  // m[14] hold the translation.
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}
Vec Column(const double m[16], int c) { return {m[4 * c], m[4 * c + 1], m[4 * c + 2]}; }

// Places the camera one box diagonal away from the centre, looking at it from a fixed angle.
// Worked example for the steps below: the box (0, 0, 0) to (2, 2, 1) has the centre (1, 1, 0.5), a
// diagonal of 3, r = 1.5 and d = 3.
void stFillDefaultView(Dict& view, const double box[6]) {
  const Vec lo{box[0], box[1], box[2]}, hi{box[3], box[4], box[5]};
  Vec c = 0.5 * (lo + hi);
  const Vec diagonal = hi - lo;
  double r = 0.5 * std::sqrt(Dot(diagonal, diagonal));
  // A box with an infinite or undefined corner, or one too large for its
  // diagonal to be a number, has no view fitted to it: it gets the view of
  // the box reduced to the origin, so that the document holds numbers only.
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) || !std::isfinite(r)) {
    c = Vec{0.0, 0.0, 0.0};
    r = 0.0;
  }
  const double d = 2.0 * r;

  // 68 degrees about z, then -78 degrees about x; no translation.
  static const double kView[16] = {0.37460659341591196,  0.19277236290190827, -0.906922662783625,  0.0,
                                   -0.9271838545667874,  0.07788509022858318, -0.36642054056883855, 0.0,
                                   0.0,                  0.9781476007338057,  0.20791169081775937, 0.0,
                                   0.0,                  0.0,                 0.0,                 1.0};
  QmMatrix a(kView);
  // a turns model directions into view directions, and its inverse b turns them back, so the
  // columns of b are the view's axes in model space.
  QmMatrix b(a);
  b.Invert();
  double am[16], bm[16];
  a.GetCoefficients(am);
  b.GetCoefficients(bm);

  const Vec p = Rotate(am, c) - Vec{am[12], am[13], am[14]};
  // Going through a and back through b returns the centre itself, as the translation is zero.
  const Vec q = Rotate(bm, p);
  // The third column of b is about (-0.907, -0.366, 0.208), so the example's eye lies near (-1.72,
  // -0.10, 1.12).
  const Vec eye = q + d * Column(bm, 2);
  Vec direction = q - eye;
  Vec up = Column(bm, 1);
  // The operand order makes side, up and direction a right-handed set; swapping them would reverse
  // the side axis.
  Vec side = Cross(up, direction);
  // Measured before direction is normalised, while its length is still d.
  const double distance = std::sqrt(Dot(direction, direction));
  up = Normalised(up);
  direction = Normalised(direction);
  side = Normalised(side);

  // Three axes and then the eye position, three numbers each: the order of a 3D view's
  // camera-to-world matrix.
  const double c2w[12] = {side.x, side.y, side.z, up.x, up.y, up.z,
                          direction.x, direction.y, direction.z, eye.x, eye.y, eye.z};
  view.SetObject(Name("C2W"), view.NewDoubleArray(c2w, c2w + 12));
  view.Remove(Name("CO"));
  // The detour through float limits the written distance to single precision.
  view.SetObject(Name("CO"), new ezpdf::Float(static_cast<double>(static_cast<float>(distance))));

  Dict* projection = view.AddDict(Name("P"));
  projection->SetName(Name("Subtype"), Name("O"));
  // Scales the box diagonal to one unit, 1/3 in the example. A box shrunk to a point would divide
  // by zero and gets 1.
  projection->SetFloat(Name("OS"), std::fabs(r) < 1e-12 ? 1.0 : 1.0 / d);
  projection->SetName(Name("OB"), Name("Min"));
  projection->SetFloat(Name("FOV"), r * 180.0 / 3.141592653589793);
}

void stFill3DStream(Dict& stream, const uint8_t* bytes, uint32_t count) {
  stream.SetName(Name("Type"), Name("3D"));
  stream.SetName(Name("Subtype"), Name("PRC"));
  stream.AttachCompressedStream(bytes, count);
}

void stFill3DAnnotation(Dict& annotation, Dict& page, const uint8_t* bytes, uint32_t count, const double box[6]) {
  annotation.SetName(Name("Type"), Name("Annot"));
  annotation.SetName(Name("Subtype"), Name("3D"));
  // A back link: the page reaches this annotation through its Annots array.
  annotation.SetObject(Name("P"), &page);
  // The same rectangle as the page box, so the 3D view covers the whole page.
  annotation.SetObject(Name("Rect"), annotation.NewFloatArray(kPageBox, kPageBox + 4));
  annotation.SetInt(Name("F"), 68);

  Dict* activation = annotation.AddDict(Name("3DA"));
  activation->SetName(Name("DIS"), Name("I"));
  activation->SetBoolean(Name("TB"), true);
  // PO activates the annotation when its page is opened.
  activation->SetName(Name("A"), Name("PO"));

  Dict* view = annotation.AddDict(Name("3DV"));
  view->SetName(Name("Type"), Name("3DView"));
  view->Remove(Name("XN"));
  view->SetObject(Name("XN"), new ezpdf::String("Home"));
  view->SetName(Name("MS"), Name("M"));
  stFillDefaultView(*view, box);

  Dict* lighting = view->AddDict(Name("LS"));
  lighting->SetName(Name("Type"), Name("3DLightingScheme"));
  lighting->SetName(Name("Subtype"), Name("Headlamp"));

  Dict* background = view->AddDict(Name("BG"));
  background->SetName(Name("Subtype"), Name("SC"));
  background->SetObject(Name("C"), background->NewFloatArray(kBackground, kBackground + 3));

  Dict* stream = annotation.AddDict(Name("3DD"));
  stFill3DStream(*stream, bytes, count);
  Array* views = stream->NewArray();
  // The dictionary already stored as the annotation's 3DV is listed here too, so a change to it
  // shows in both places.
  views->Add(view);
  stream->SetObject(Name("VA"), views);
}

void stFillPage(Dict& page, const uint8_t* bytes, uint32_t count, const double box[6]) {
  Array* pageBox = page.NewFloatArray(kPageBox, kPageBox + 4);
  page.SetName(Name("Type"), Name("Page"));
  page.SetObject(Name("MediaBox"), pageBox);
  // One array serves both keys. That works for arrays, which the document owns, but a leaf must
  // belong to exactly one container.
  page.SetObject(Name("CropBox"), pageBox);
  Dict* annotation = page.NewDict();
  Array* annotations = page.NewArray();
  annotations->Add(annotation);
  stFill3DAnnotation(*annotation, page, bytes, count, box);
  page.SetObject(Name("Annots"), annotations);
}

void stFillPages(Dict& pages, const uint8_t* bytes, uint32_t count, const double box[6]) {
  Array* kids = pages.NewArray();
  Dict* page = pages.NewDict();
  kids->Add(page);
  // Closes a cycle between page and pages, so code that follows these entries must not recurse
  // blindly.
  page->SetObject(Name("Parent"), &pages);
  stFillPage(*page, bytes, count, box);
  pages.SetObject(Name("Kids"), kids);
  // Read after the page was added, which makes it 1.
  pages.SetInt(Name("Count"), static_cast<int32_t>(kids->GetCount()));
  pages.SetName(Name("Type"), Name("Pages"));
}

}  // namespace

bool Write3DPdfFile(const uint8_t* prcBytes, uint32_t count, const double box[6], const char16_t* path) {
  if (!path || !box) return false;
  // Declared outside the try block so that the handler can delete it; it is still null if the
  // constructor throws.
  ezpdf::File* file = nullptr;
  try {
    file = new ezpdf::File(std::u16string(path).c_str());
    Dict* resources = file->NewDict();
    stFillResources(*resources);
    Dict* catalog = file->AddTrailerDict(Name("Root"));
    Dict* pages = catalog->AddDict(Name("Pages"));
    // Null bytes force the count to 0, and the document is then built around an empty stream.
    stFillPages(*pages, prcBytes, prcBytes ? count : 0, box);
    catalog->SetName(Name("Type"), Name("Catalog"));
    catalog->SetName(Name("PageLayout"), Name("SinglePage"));
    Dict* preferences = catalog->AddDict(Name("ViewerPreferences"));
    preferences->SetBoolean(Name("FitWindow"), true);
    Dict* info = file->AddTrailerDict(Name("Info"));
    info->SetObject(Name("Producer"), new ezpdf::WString(kProducer));
    file->Close();
    // Asked after Close, so that errors met while finishing the file count, and copied before the
    // object is deleted.
    const bool written = file->IsGood();
    delete file;
    // A failed write left nothing at the path (the document is written
    // beside it and put there only once whole).
    return written;
  } catch (...) {
    delete file;
    return false;
  }
}
