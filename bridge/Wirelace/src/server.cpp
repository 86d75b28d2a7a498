// In-process server exports of Wirelace.
#include "com/create.h"
#include "com/registry.h"
#include "com/server.h"
#include "threewire.h"

// Default visibility keeps these exports visible to the class loader even in a build that hides
// symbols.
#define SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace wirelace {

// Shared with CThreeWire, which locks it in its constructor and unlocks it in its destructor.
// DllCanUnloadNow reports S_OK only while it is idle.
com::ModuleCount& module_count() {
  static com::ModuleCount count;
  return count;
}

}  // namespace wirelace

namespace {

using namespace wirelace;

std::string class_key() { return "CLSID\\" + com::to_string(CLSID_ThreeWire); }
std::string typelib_key() { return "TypeLib\\" + com::to_string(LIBID_WirelaceLib); }

}  // namespace

SERVER_EXPORT com::HRESULT DllGetClassObject(const com::GUID* clsid, const com::GUID* iid, void** out) {
  if (!clsid || !iid || !out) return com::E_POINTER;
  *out = nullptr;
  if (!(*clsid == CLSID_ThreeWire)) return com::CLASS_E_CLASSNOTAVAILABLE;
  // The local AddRef keeps the factory alive across QueryInterface. After Release, only the
  // caller's reference remains, if QueryInterface gave one.
  auto* factory = new com::ClassFactory(&CThreeWire::create, module_count());
  factory->AddRef();
  com::HRESULT h = factory->QueryInterface(*iid, out);
  factory->Release();
  return h;
}

SERVER_EXPORT com::HRESULT DllCanUnloadNow(void) {
  return module_count().idle() ? com::S_OK : com::S_FALSE;
}

SERVER_EXPORT com::HRESULT DllRegisterServer(void) {
  // The address of a function in this module yields the library's own path, which is registered as
  // the in-process server.
  std::string path = com::module_path(reinterpret_cast<const void*>(&class_key));
  if (path.empty()) return com::E_FAIL;
  const std::string clsid = com::to_string(CLSID_ThreeWire);
  const std::string libid = com::to_string(LIBID_WirelaceLib);
  return com::registry_update([&](com::Registry& r) {
    r.set(kProgId, "", "ThreeWire Class");
    r.set(std::string(kProgId) + "\\CLSID", "", clsid);
    r.set(kVersionIndependentProgId, "", "ThreeWire Class");
    r.set(std::string(kVersionIndependentProgId) + "\\CLSID", "", clsid);
    r.set(std::string(kVersionIndependentProgId) + "\\CurVer", "", kProgId);
    const std::string key = class_key();
    r.set(key, "", "ThreeWire Class");
    r.set(key + "\\ProgID", "", kProgId);
    r.set(key + "\\VersionIndependentProgID", "", kVersionIndependentProgId);
    r.create_key(key + "\\Programmable");
    r.set(key + "\\InprocServer32", "", path);
    r.set(key + "\\InprocServer32", "ThreadingModel", "Apartment");
    r.set(key + "\\TypeLib", "", libid);
    // Type library: WirelaceLib 1.0, locale 1033, described by this module's header.
    const std::string tl = typelib_key() + "\\1.0";
    r.set(tl, "", "Wirelace 1.0 Type Library");
    r.set(tl + "\\1033\\linux64", "", path);
    r.set(tl + "\\FLAGS", "", "0");
  });
}

// Removes the same four trees that registration creates.
SERVER_EXPORT com::HRESULT DllUnregisterServer(void) {
  return com::registry_update([](com::Registry& r) {
    r.remove_tree(class_key());
    r.remove_tree(kProgId);
    r.remove_tree(kVersionIndependentProgId);
    r.remove_tree(typelib_key());
  });
}
