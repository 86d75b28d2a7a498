// The per-user class registry: a text file of keys and named values, written by the
// registration functions of in-process servers and read when objects are created.
//
// Location: $XDG_CONFIG_HOME/faderon/com-classes.reg (default ~/.config/faderon/...).
// Keys are paths such as "CLSID\{...}\InprocServer32"; the name "" is the key's own value.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "com/base.h"

namespace com {

std::string registry_path();

class Registry {
 public:
  using Values = std::map<std::string, std::string>;

  void set(const std::string& key, const std::string& name, const std::string& value);
  void create_key(const std::string& key) { keys_[key]; }
  // Removes the key and every key below it.
  void remove_tree(const std::string& key);
  std::optional<std::string> get(const std::string& key, const std::string& name) const;
  bool has_key(const std::string& key) const;

  // False when a key, name or value cannot be written (line breaks, '=' or '@' names, ...).
  bool valid() const;
  std::string serialize() const;
  static bool parse(const std::string& text, Registry& out);

 private:
  std::map<std::string, Values> keys_;
};

// Reads the registry (an absent file is an empty registry).
HRESULT registry_read(Registry& out);
// Reads, changes and writes the registry under a lock, replacing the file atomically.
// A value holding a line break is refused (E_INVALIDARG) and nothing is written.
HRESULT registry_update(const std::function<void(Registry&)>& change);

}  // namespace com
