// A small COM-style object model: GUIDs, result codes, reference-counted interfaces,
// dispatch calls, connection points and byte arrays.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace com {

using HRESULT = int32_t;

constexpr HRESULT hr(uint32_t v) { return static_cast<HRESULT>(v); }
inline bool succeeded(HRESULT h) { return h >= 0; }
inline bool failed(HRESULT h) { return h < 0; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = hr(0x80004001);
constexpr HRESULT E_NOINTERFACE = hr(0x80004002);
constexpr HRESULT E_POINTER = hr(0x80004003);
constexpr HRESULT E_FAIL = hr(0x80004005);
constexpr HRESULT E_UNEXPECTED = hr(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000E);
constexpr HRESULT E_INVALIDARG = hr(0x80070057);
constexpr HRESULT E_MOD_NOT_FOUND = hr(0x8007007E);
constexpr HRESULT E_ACCESSDENIED = hr(0x80070005);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = hr(0x80020003);
constexpr HRESULT DISP_E_BADPARAMCOUNT = hr(0x8002000E);
constexpr HRESULT DISP_E_TYPEMISMATCH = hr(0x80020005);
constexpr HRESULT DISP_E_BADINDEX = hr(0x8002000B);
constexpr HRESULT CLASS_E_NOAGGREGATION = hr(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = hr(0x80040154);
constexpr HRESULT REGDB_E_WRITEREGDB = hr(0x80040151);
constexpr HRESULT CO_E_CLASSSTRING = hr(0x800401F3);
constexpr HRESULT CO_E_ERRORINDLL = hr(0x800401F9);
constexpr HRESULT CONNECT_E_NOCONNECTION = hr(0x80040200);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = hr(0x80040202);

// Class contexts of creation (only in-process servers exist here).
constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;
constexpr uint32_t CLSCTX_REMOTE_SERVER = 0x10;
constexpr uint32_t CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

struct GUID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
  friend bool operator==(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16);

namespace detail {
constexpr uint32_t hexval(char c) {
  return (c >= '0' && c <= '9')   ? uint32_t(c - '0')
         : (c >= 'a' && c <= 'f') ? uint32_t(c - 'a' + 10)
         : (c >= 'A' && c <= 'F') ? uint32_t(c - 'A' + 10)
                                  : 0x100;
}
constexpr bool hexrun(const char* s, int n, uint32_t& out) {
  out = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t v = hexval(s[i]);
    if (v > 15) return false;
    out = (out << 4) | v;
  }
  return true;
}
}  // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional). False on bad text.
constexpr bool parse_guid(std::string_view text, GUID& g) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    return false;
  const char* s = text.data();
  uint32_t v = 0;
  if (!detail::hexrun(s, 8, v)) return false;
  g.data1 = v;
  if (!detail::hexrun(s + 9, 4, v)) return false;
  g.data2 = uint16_t(v);
  if (!detail::hexrun(s + 14, 4, v)) return false;
  g.data3 = uint16_t(v);
  const int pos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!detail::hexrun(s + pos[i], 2, v)) return false;
    g.data4[i] = uint8_t(v);
  }
  return true;
}

consteval GUID guid(const char* text) {
  GUID g{};
  std::string_view sv(text);
  if (!parse_guid(sv, g)) throw "bad GUID text";
  return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string to_string(const GUID& g);

constexpr GUID IID_NULL{};
constexpr GUID IID_IUnknown = guid("{00000000-0000-0000-C000-000000000046}");
constexpr GUID IID_IDispatch = guid("{00020400-0000-0000-C000-000000000046}");
constexpr GUID IID_IClassFactory = guid("{00000001-0000-0000-C000-000000000046}");
constexpr GUID IID_IConnectionPointContainer = guid("{B196B284-BAB4-101A-B69C-00AA00341D07}");
constexpr GUID IID_IConnectionPoint = guid("{B196B286-BAB4-101A-B69C-00AA00341D07}");

struct IUnknown {
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

// Text handed across interfaces: allocated with str_alloc, freed by the receiver with str_free.
char* str_alloc(std::string_view text);
void str_free(char* text);

// A dispatch argument or result. Texts are borrowed for the duration of the call.
struct Variant {
  enum Type : uint16_t { Empty = 0, I4 = 3, Text = 8, UI1 = 17 };
  uint16_t vt = Empty;
  int32_t i4 = 0;
  uint8_t ui1 = 0;
  const char* text = nullptr;

  static Variant of_i4(int32_t v) { Variant r; r.vt = I4; r.i4 = v; return r; }
  static Variant of_ui1(uint8_t v) { Variant r; r.vt = UI1; r.ui1 = v; return r; }
  static Variant of_text(const char* v) { Variant r; r.vt = Text; r.text = v; return r; }
};

// Arguments of a dispatch call, last argument first.
struct DispParams {
  const Variant* args = nullptr;
  uint32_t count = 0;
};

constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint32_t LOCALE_USER_DEFAULT = 1024;

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, uint32_t lcid, void** info) = 0;
  virtual HRESULT GetIDsOfNames(const GUID& iid, const char* const* names, uint32_t count,
                                uint32_t lcid, int32_t* ids) = 0;
  virtual HRESULT Invoke(int32_t dispid, const GUID& iid, uint32_t lcid, uint16_t flags,
                         const DispParams* params, Variant* result) = 0;

 protected:
  ~IDispatch() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** out) = 0;
  virtual HRESULT LockServer(int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

struct IConnectionPoint : IUnknown {
  virtual HRESULT GetConnectionInterface(GUID* iid) = 0;
  virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
  virtual HRESULT Unadvise(uint32_t cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT FindConnectionPoint(const GUID& iid, IConnectionPoint** out) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// One-dimensional byte array with lower bound 0 (stands in for a SAFEARRAY of bytes).
// Created and destroyed through these functions by any module of the process.
struct ByteArray;
ByteArray* array_create(uint32_t size);  // zero-filled; null when out of memory
ByteArray* array_from(const uint8_t* data, uint32_t size);
void array_destroy(ByteArray* array);    // null is fine
uint32_t array_size(const ByteArray* array);
uint8_t* array_data(ByteArray* array);
const uint8_t* array_data(const ByteArray* array);
// Reads element `index`: DISP_E_BADINDEX when out of range, E_INVALIDARG for no array.
HRESULT array_get(const ByteArray* array, uint32_t index, uint8_t* out);

// Owning pointer for interfaces.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(const Ptr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
  Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~Ptr() { reset(); }
  Ptr& operator=(Ptr o) noexcept { std::swap(p_, o.p_); return *this; }
  // Takes over a reference the caller already holds.
  static Ptr adopt(T* p) { Ptr r; r.p_ = p; return r; }
  // Adds a reference of its own.
  static Ptr share(T* p) { if (p) p->AddRef(); return adopt(p); }
  void reset() { if (p_) { T* p = p_; p_ = nullptr; p->Release(); } }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: releases what is held and hands out the slot.
  T** put() { reset(); return &p_; }
  void** put_void() { reset(); return reinterpret_cast<void**>(&p_); }
  T* detach() { T* p = p_; p_ = nullptr; return p; }

 private:
  T* p_ = nullptr;
};

// Reference count for object implementations (starts at 0; creation AddRefs through QI).
class RefCount {
 public:
  uint32_t add() { return ++n_ ; }
  uint32_t release() { return --n_; }

 private:
  std::atomic<uint32_t> n_{0};
};

}  // namespace com
