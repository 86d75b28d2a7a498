// In-process server exports of the NOAHlink stand-in.
#include "com/create.h"
#include "com/registry.h"
#include "com/server.h"
#include "general_object.h"

// Gives each export an unmangled C name and default visibility, so the loader can find it by
// symbol even when other symbols are hidden.
#define SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

com::ModuleCount g_module;
// Built once when the library loads. Registering and unregistering both use it, so unregistering
// removes exactly the tree that registering wrote.
const std::string kClassKey = "CLSID\\" + com::to_string(noahlink::CLSID_General);

}  // namespace

SERVER_EXPORT com::HRESULT DllGetClassObject(const com::GUID* clsid, const com::GUID* iid, void** out) {
  if (!clsid || !iid || !out) return com::E_POINTER;
  *out = nullptr;
  if (!(*clsid == noahlink::CLSID_General)) return com::CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new com::ClassFactory(&noahlink::GeneralObject::create, g_module);
  // The extra reference keeps the factory alive during QueryInterface. The Release afterwards
  // drops it, which leaves only the reference QueryInterface added on success.
  factory->AddRef();
  com::HRESULT h = factory->QueryInterface(*iid, out);
  factory->Release();
  return h;
}

SERVER_EXPORT com::HRESULT DllCanUnloadNow(void) {
  return g_module.idle() && noahlink_standin_objects() == 0 ? com::S_OK : com::S_FALSE;
}

SERVER_EXPORT com::HRESULT DllRegisterServer(void) {
  std::string path = com::module_path(&g_module);
  // Without the library's own path there is nothing to write under InprocServer32, so registration
  // fails before the registry is touched.
  if (path.empty()) return com::E_FAIL;
  return com::registry_update([&](com::Registry& r) {
    r.set(kClassKey, "", "NOAHlink General Class");
    r.set(kClassKey + "\\InprocServer32", "", path);
    r.set(kClassKey + "\\InprocServer32", "ThreadingModel", "Both");
  });
}

SERVER_EXPORT com::HRESULT DllUnregisterServer(void) {
  return com::registry_update([](com::Registry& r) { r.remove_tree(kClassKey); });
}
