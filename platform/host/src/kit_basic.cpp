// Kit arrays, wide strings, narrow/wide copies and the text folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "state.h"
#include "win/codepage.h"

using namespace host::detail;

namespace {

// A kit array points at element 0; this header sits right before it.
struct alignas(16) ArrayHeader {
  // Set to kArrayMagic while the array is live and zeroed when it is freed.
  std::uint32_t magic;
  int size;
  int elem_size;
  // Capacity is counted in elements; grow is the step used when enlarging.
  int capacity;
  int grow;
};
constexpr std::uint32_t kArrayMagic = 0x4b415252;  // "KARR"

// alignas(16) pads the header to a multiple of 16 bytes, so stepping back one header from element
// 0 reaches the header's start.
ArrayHeader* HeaderOf(void* data) { return reinterpret_cast<ArrayHeader*>(data) - 1; }
void* DataOf(ArrayHeader* h) { return h + 1; }

// An array counts as live only if the address of its element 0 is in the session's set; the magic
// is not consulted.
ArrayHeader* LiveArray(void* data) {
  if (!data || !S().arrays.count(data)) return nullptr;
  return HeaderOf(data);
}

}  // namespace

namespace host::detail {

bool ArrayInfo(const void* array, int* size, int* elem_size) {
  ArrayHeader* h = LiveArray(const_cast<void*>(array));
  if (!h) return false;
  if (size) *size = h->size;
  if (elem_size) *elem_size = h->elem_size;
  return true;
}

// The string is registered in the session so that ProWstringFree accepts it; the result is null if
// malloc fails.
wchar_t* NewWstring(const std::wstring& text) {
  auto* w = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
  if (!w) return nullptr;
  std::wmemcpy(w, text.c_str(), text.size() + 1);
  S().wstrings.insert(w);
  return w;
}

// Copies count elements into a new kit array that grows by 16. A count of 0 gives an empty array,
// and the result is null only when allocation fails.
void* NewArray(int elem_size, const void* elems, int count) {
  ProArray a = nullptr;
  if (ProArrayAlloc(0, elem_size, 16, &a) != PRO_TK_NO_ERROR) return nullptr;
  if (count > 0) ProArrayObjectAdd(&a, -1, count, const_cast<void*>(elems));
  return a;
}

// A pointer the session does not hold is ignored, so a second free does nothing.
void FreeSessionArray(Session& s, void* array) {
  if (!array || !s.arrays.erase(array)) return;
  ArrayHeader* h = HeaderOf(array);
  h->magic = 0;
  std::free(h);
}

}  // namespace host::detail

extern "C" {

ProError ProArrayAlloc(int n_objs, int obj_size, int reallocation_size, ProArray* p_array) {
  if (!p_array || n_objs < 0 || obj_size <= 0 || reallocation_size < 0) return KIT_E_BAD_INPUTS;
  // Room for at least one element is reserved, even for an empty array.
  int cap = n_objs > 0 ? n_objs : 1;
  auto* h = static_cast<ArrayHeader*>(std::calloc(1, sizeof(ArrayHeader) + std::size_t(cap) * obj_size));
  if (!h) return KIT_E_GENERAL;
  h->magic = kArrayMagic;
  h->size = n_objs;
  h->elem_size = obj_size;
  h->capacity = cap;
  h->grow = reallocation_size > 0 ? reallocation_size : 1;
  *p_array = DataOf(h);
  S().arrays.insert(*p_array);
  return PRO_TK_NO_ERROR;
}

ProError ProArraySizeGet(ProArray array, int* p_size) {
  ArrayHeader* h = LiveArray(array);
  if (!h || !p_size) {
    if (array && !h) Warn("ProArraySizeGet: not a live kit array");
    return KIT_E_BAD_INPUTS;
  }
  *p_size = h->size;
  return PRO_TK_NO_ERROR;
}

ProError ProArrayObjectAdd(ProArray* p_array, int index, int n_objects, void* p_object) {
  if (!p_array || n_objects <= 0 || !p_object) return KIT_E_BAD_INPUTS;
  ArrayHeader* h = LiveArray(*p_array);
  if (!h) {
    Warn("ProArrayObjectAdd: not a live kit array");
    return KIT_E_BAD_INPUTS;
  }
  // An index of -1 appends.
  if (index == -1) index = h->size;
  if (index < 0 || index > h->size) return KIT_E_BAD_INPUTS;
  if (h->size + n_objects > h->capacity) {
    int cap = h->capacity;
    while (cap < h->size + n_objects) cap += h->grow > cap ? h->grow : cap;
    void* old = *p_array;
    // realloc may move the block, so the session set swaps the old address for the new one. On
    // failure the original array stays valid and registered.
    auto* nh = static_cast<ArrayHeader*>(std::realloc(h, sizeof(ArrayHeader) + std::size_t(cap) * h->elem_size));
    if (!nh) return KIT_E_GENERAL;
    S().arrays.erase(old);
    h = nh;
    h->capacity = cap;
    *p_array = DataOf(h);
    S().arrays.insert(*p_array);
  }
  char* data = static_cast<char*>(DataOf(h));
  std::size_t es = h->elem_size;
  // Shifts the tail right to open a gap at index, then copies the new elements into it; memmove is
  // used because the ranges overlap.
  std::memmove(data + (index + n_objects) * es, data + index * es, (h->size - index) * es);
  std::memcpy(data + index * es, p_object, n_objects * es);
  h->size += n_objects;
  return PRO_TK_NO_ERROR;
}

ProError ProArrayFree(ProArray* p_array) {
  if (!p_array || !*p_array) {
    Warn("ProArrayFree: null array (freed twice?)");
    return KIT_E_BAD_INPUTS;
  }
  ArrayHeader* h = LiveArray(*p_array);
  if (!h) {
    Warn("ProArrayFree: not a live kit array");
    return KIT_E_BAD_INPUTS;
  }
  S().arrays.erase(*p_array);
  h->magic = 0;
  std::free(h);
  *p_array = nullptr;
  return PRO_TK_NO_ERROR;
}

ProError ProWstringFree(wchar_t* string) {
  if (!string || !S().wstrings.count(string)) {
    Warn("ProWstringFree: not a live kit string");
    return KIT_E_BAD_INPUTS;
  }
  S().wstrings.erase(string);
  std::free(string);
  return PRO_TK_NO_ERROR;
}

ProError ProWstringproarrayFree(wchar_t** array) {
  ArrayHeader* h = LiveArray(array);
  if (!h) {
    Warn("ProWstringproarrayFree: not a live kit array");
    return KIT_E_BAD_INPUTS;
  }
  // Each non-null element goes through ProWstringFree, which warns about strings not made by
  // NewWstring; then the array itself is freed.
  for (int i = 0; i < h->size; ++i)
    if (array[i]) ProWstringFree(array[i]);
  ProArray a = array;
  return ProArrayFree(&a);
}

ProError KitStringToWide(wchar_t* dst, const char* gbk, int cap) {
  if (!dst || cap <= 0) return KIT_E_BAD_INPUTS;
  // The destination is emptied first, so any failure leaves an empty string.
  dst[0] = L'\0';
  if (!gbk) return KIT_E_BAD_INPUTS;
  std::wstring w;
  // cap counts the terminator: a 5-character result needs a cap of 6, otherwise nothing is copied.
  if (!win::TryGbkToWide(gbk, w) || static_cast<int>(w.size()) + 1 > cap) return KIT_E_BAD_INPUTS;
  std::wmemcpy(dst, w.c_str(), w.size() + 1);
  return PRO_TK_NO_ERROR;
}

ProError KitWideToString(char* dst, const wchar_t* wide, int cap) {
  if (!dst || cap <= 0) return KIT_E_BAD_INPUTS;
  dst[0] = '\0';
  if (!wide) return KIT_E_BAD_INPUTS;
  std::string s;
  if (!win::TryWideToGbk(wide, s) || static_cast<int>(s.size()) + 1 > cap) return KIT_E_BAD_INPUTS;
  std::memcpy(dst, s.c_str(), s.size() + 1);
  return PRO_TK_NO_ERROR;
}

ProError KitTextFolderGet(KitPath path) {
  if (!path) return KIT_E_BAD_INPUTS;
  path[0] = L'\0';
  // The add-in is looked up by this function's return address, that is, by the code that called
  // it.
  Addin* a = FindAddin(CallerAddin(__builtin_return_address(0)));
  if (!a) return KIT_E_NOT_FOUND;
  // Converts the folder from GBK into path, writing at most 261 wide characters including the
  // terminator.
  return KitStringToWide(path, a->folder.c_str(), 261);
}

}  // extern "C"
