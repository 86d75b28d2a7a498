/*
 * Turns registry entries into live objects. clsid_from_progid reads a ProgID's CLSID value, and
 * create_instance resolves the InprocServer32 path, loads the library and asks DllGetClassObject
 * for a factory. register_server and unregister_server run a library's registration export. Loaded
 * handles are cached in a process-wide map under a mutex and never closed.
 */
#include "com/create.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

#include "com/registry.h"

namespace com {

namespace {

// Libraries stay loaded for the life of the process, as in-process servers do.
void* load_library(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, void*> loaded;
  std::lock_guard lock(mutex);
  // A path already in the map returns its cached handle without another dlopen; a failed load is
  // not cached, so it is retried next time.
  auto it = loaded.find(path);
  if (it != loaded.end()) return it->second;
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h) loaded.emplace(path, h);
  return h;
}

std::string absolute(const std::string& path) {
  char buf[PATH_MAX];
  // A path that cannot be resolved, such as a missing file, gives an empty string, which callers
  // report as E_MOD_NOT_FOUND.
  if (!::realpath(path.c_str(), buf)) return {};
  return buf;
}

HRESULT call_registration(const std::string& path, const char* entry) {
  std::string abs = absolute(path);
  if (abs.empty()) return E_MOD_NOT_FOUND;
  void* h = load_library(abs);
  if (!h) return E_MOD_NOT_FOUND;
  auto fn = reinterpret_cast<DllRegisterServerFn>(::dlsym(h, entry));
  if (!fn) return CO_E_ERRORINDLL;
  return fn();
}

}  // namespace

HRESULT clsid_from_progid(const char* progid, GUID* clsid) {
  if (!progid || !clsid) return E_INVALIDARG;
  Registry reg;
  if (failed(registry_read(reg))) return CO_E_CLASSSTRING;
  auto text = reg.get(std::string(progid) + "\\CLSID", "");
  if (!text || !parse_guid(*text, *clsid)) return CO_E_CLASSSTRING;
  return S_OK;
}

HRESULT create_instance(const GUID& clsid, IUnknown* outer, uint32_t context, const GUID& iid,
                        void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Only the in-process context is served; a request without CLSCTX_INPROC_SERVER reports the
  // class as not registered.
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  Registry reg;
  if (failed(registry_read(reg))) return REGDB_E_CLASSNOTREG;
  auto path = reg.get("CLSID\\" + to_string(clsid) + "\\InprocServer32", "");
  // Only an absolute path names a library: nothing is searched for.
  if (!path || path->empty() || (*path)[0] != '/') return REGDB_E_CLASSNOTREG;
  struct stat st{};
  // A path that exists but is not a regular file, such as a directory, fails here before dlopen is
  // tried.
  if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return E_MOD_NOT_FOUND;
  void* h = load_library(*path);
  if (!h) return E_MOD_NOT_FOUND;
  auto get = reinterpret_cast<DllGetClassObjectFn>(::dlsym(h, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  Ptr<IClassFactory> factory;
  HRESULT r = get(&clsid, &IID_IClassFactory, factory.put_void());
  if (failed(r)) return r;
  // Covers an export that reports success yet leaves the factory null.
  if (!factory) return CO_E_ERRORINDLL;
  return factory->CreateInstance(outer, iid, out);
}

HRESULT register_server(const std::string& path) {
  return call_registration(path, "DllRegisterServer");
}

HRESULT unregister_server(const std::string& path) {
  return call_registration(path, "DllUnregisterServer");
}

std::string module_path(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  return absolute(info.dli_fname);
}

}  // namespace com
