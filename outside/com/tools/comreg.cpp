// comreg: registers or unregisters in-process servers in the per-user class registry.
//   comreg LIBRARY...      calls each library's DllRegisterServer
//   comreg -u LIBRARY...   calls each library's DllUnregisterServer
#include <cstdio>
#include <cstring>

#include "com/create.h"
#include "com/registry.h"

int main(int argc, char** argv) {
  bool unregister = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
    unregister = true;
    first = 2;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: comreg [-u] LIBRARY...\nregistry: %s\n",
                 com::registry_path().c_str());
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    com::HRESULT h = unregister ? com::unregister_server(argv[i]) : com::register_server(argv[i]);
    if (com::failed(h)) {
      std::fprintf(stderr, "comreg: %s: %s failed (0x%08X)\n", argv[i],
                   unregister ? "unregistration" : "registration", static_cast<unsigned>(h));
      status = 1;
    } else {
      std::printf("%s: %s\n", argv[i], unregister ? "unregistered" : "registered");
    }
  }
  return status;
}
