// Helpers for in-process servers: a class factory and the module's lock count.
#pragma once
#include <atomic>

#include "com/base.h"

namespace com {

// Counts live objects and server locks of one module (DllCanUnloadNow answers S_OK at 0).
class ModuleCount {
 public:
  void lock() { ++n_; }
  void unlock() { --n_; }
  bool idle() const { return n_.load() == 0; }

 private:
  std::atomic<long> n_{0};
};

// Class object that creates instances through a plain function.
class ClassFactory final : public IClassFactory {
 public:
  using CreateFn = HRESULT (*)(IUnknown* outer, const GUID& iid, void** out);
  ClassFactory(CreateFn create, ModuleCount& module) : create_(create), module_(module) {}

  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { module_.lock(); return refs_.add(); }
  uint32_t Release() override {
    uint32_t n = refs_.release();
    module_.unlock();
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return create_(outer, iid, out);
  }
  HRESULT LockServer(int32_t lock) override {
    if (lock) module_.lock(); else module_.unlock();
    return S_OK;
  }

 private:
  ~ClassFactory() = default;
  RefCount refs_;
  CreateFn create_;
  ModuleCount& module_;
};

}  // namespace com
