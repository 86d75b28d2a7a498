// Creating objects by class id or ProgID, and registering in-process servers.
#pragma once
#include <string>

#include "com/base.h"

namespace com {

// Class id registered for a ProgID (its "CLSID" value). CO_E_CLASSSTRING when unknown.
HRESULT clsid_from_progid(const char* progid, GUID* clsid);

// Creates an object of a registered in-process class: its library is loaded
// (dlopen RTLD_LOCAL) from the absolute path registered as InprocServer32 and asked for
// its class object. REGDB_E_CLASSNOTREG when the class or an absolute path is missing;
// E_MOD_NOT_FOUND when the library cannot be loaded; otherwise the class's own result.
HRESULT create_instance(const GUID& clsid, IUnknown* outer, uint32_t context, const GUID& iid,
                        void** out);

// Loads the server at `path` (made absolute) and calls its DllRegisterServer or
// DllUnregisterServer.
HRESULT register_server(const std::string& path);
HRESULT unregister_server(const std::string& path);

// Absolute path of the loaded module that holds `address` (empty when unknown).
std::string module_path(const void* address);

}  // namespace com

// The four exports of an in-process server.
extern "C" {
typedef com::HRESULT (*DllGetClassObjectFn)(const com::GUID* clsid, const com::GUID* iid, void** out);
typedef com::HRESULT (*DllCanUnloadNowFn)(void);
typedef com::HRESULT (*DllRegisterServerFn)(void);
typedef com::HRESULT (*DllUnregisterServerFn)(void);
}
