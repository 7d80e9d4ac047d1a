// A declaration-only stand-in for a header some packagings of Open
// CASCADE 7.6 leave out of its development files (its triangulation
// headers include it). It lets those headers compile; the mesh comparison
// never touches a triangulation's arrays through inline code (it reads
// the meshes back through Open CASCADE's own compiled writer), so the
// layout of this stand-in is never used. Put on the include path only when
// the real header is missing.
#ifndef QM_BENCH_OCCT_ALIASED_ARRAY_STAND_IN
#define QM_BENCH_OCCT_ALIASED_ARRAY_STAND_IN

#include <Standard_Byte.hxx>
#include <Standard_Integer.hxx>

template <int MyAlignSize = 16>
class NCollection_AliasedArray {
 public:
  explicit NCollection_AliasedArray(Standard_Integer stride) : myStride(stride) {}
  NCollection_AliasedArray(Standard_Integer stride, Standard_Integer) : myStride(stride) {}
  template <typename T>
  NCollection_AliasedArray(const T&, Standard_Integer) : myStride(static_cast<Standard_Integer>(sizeof(T))) {}
  NCollection_AliasedArray(NCollection_AliasedArray&&);
  NCollection_AliasedArray(const NCollection_AliasedArray&) = delete;

  bool IsEmpty() const;
  Standard_Integer Length() const;
  Standard_Integer Size() const;
  Standard_Integer Lower() const;
  Standard_Integer Upper() const;
  Standard_Integer Stride() const;
  void Move(NCollection_AliasedArray&);
  template <typename T>
  const T& Value(Standard_Integer) const;
  template <typename T>
  T& ChangeValue(Standard_Integer);

 protected:
  Standard_Byte* myData = nullptr;
  Standard_Integer myStride = 0;
};

#endif
