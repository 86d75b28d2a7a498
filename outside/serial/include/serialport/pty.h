// Pseudo-terminal pair for simulated devices: the device side holds the master, the
// program under test opens the slave path like any serial port.
#pragma once
#include <string>

namespace serialport {

class PtyPair {
 public:
  PtyPair() = default;
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Creates the pair, puts the slave into raw mode and keeps one slave descriptor open so
  // the master never sees a hang-up while the program under test closes and reopens.
  bool create();
  void close();
  int master() const { return master_; }
  // True while bytes written to the master wait to be read on the slave side (bytes still on
  // their way through the terminal layer count as waiting).
  bool slave_has_input() const;
  const std::string& slave_path() const { return slave_path_; }

 private:
  int master_ = -1;
  int slave_keep_ = -1;
  std::string slave_path_;
};

}  // namespace serialport
