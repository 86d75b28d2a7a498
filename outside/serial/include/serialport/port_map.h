// Where the system's COM ports are.
//
// One setting maps COM numbers to device paths: the file
//   $XDG_CONFIG_HOME/Corvane/serialports.conf   (default ~/.config/Corvane/serialports.conf)
// with one line per port:
//   COM<n> = <device path> [| <device name>]
// for example
//   COM1 = /dev/ttyS0
//   COM4 = /dev/ttyUSB0 | Tavix-301 Programming Box
// Blank lines and lines starting with '#' or ';' are ignored. The optional device name is
// what the device list shows for the port (as "<name> (COM<n>)"); it lets a library find
// its box by name. The file is read at every look-up, so changes take effect at once.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace serialport {

struct DeviceEntry {
  int com = 0;               // COM number, 1 and up
  std::string path;          // device path
  std::string friendly_name; // "<name> (COM<n>)", or "COM<n>" when no name is given
};

// The file named above.
std::string port_map_file();
// Every listed port, in file order.
std::vector<DeviceEntry> list_devices();
// The device path of COM<n>, if listed.
std::optional<std::string> path_for_com(int com);
// Resolves a port name: "COM<n>" (any case, optionally prefixed "\\.\") through the map;
// anything else is taken as a device path only when it starts with '/'.
std::optional<std::string> resolve_port_name(const std::string& name);

}  // namespace serialport
