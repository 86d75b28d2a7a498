// IDispatch parts shared by objects without late binding and by event sinks.
#pragma once

#include "com/base.h"

namespace com {

// IDispatch's type-information members for an object that offers none: no type
// information and no names. Interface is IDispatch or an interface derived from it; the
// object keeps its own Invoke.
template <class Interface>
class NoTypeInfo : public Interface {
 public:
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, uint32_t, void**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const GUID&, const char* const*, uint32_t, uint32_t, int32_t*) override {
    return E_NOTIMPL;
  }
};

// A reference-counted event sink made on the heap: answers for IUnknown, IDispatch and the
// event interface it listens to, and deletes itself at its last Release. The sink supplies
// Invoke.
class EventSink : public NoTypeInfo<IDispatch> {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == events_) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return refs_.add(); }
  uint32_t Release() override {
    uint32_t n = refs_.release();
    if (n == 0) delete this;
    return n;
  }

 protected:
  explicit EventSink(const GUID& events) : events_(events) {}
  virtual ~EventSink() = default;

 private:
  const GUID events_;
  RefCount refs_;
};

}  // namespace com
