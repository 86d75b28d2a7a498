/*
 * gtest cases for the port map parser and for Port over a pseudo-terminal. The map tests write the
 * config file wherever port_map_file points, so they follow the environment the tests run in. The
 * port test opens the pty slave as a Port and checks bytes in both directions through the master.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "serialport/port.h"
#include "serialport/port_map.h"
#include "serialport/pty.h"

namespace fs = std::filesystem;
using namespace serialport;

namespace {

// Creates the config directory first, since an ofstream does not create directories.
void write_map(const std::string& text) {
  fs::create_directories(fs::path(port_map_file()).parent_path());
  std::ofstream(port_map_file()) << text;
}

}  // namespace

TEST(PortMap, ParsesEntriesNamesAndComments) {
  // Only the COM1 and com12 lines survive. Comment and blank lines are skipped, COMx has no
  // number, COM0 gives 0, COM3 has no path and "nonsense" has no '='.
  write_map("# ports\n; other comment\n\nCOM1 = /dev/ttyS0\ncom12=/dev/ttyUSB3 | Tavix-301 Box\n"
            "COMx=/dev/bad\nCOM0=/dev/zero\nCOM3 =\nnonsense\n");
  auto list = list_devices();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].com, 1);
  EXPECT_EQ(list[0].path, "/dev/ttyS0");
  EXPECT_EQ(list[0].friendly_name, "COM1");
  EXPECT_EQ(list[1].com, 12);
  EXPECT_EQ(list[1].path, "/dev/ttyUSB3");
  EXPECT_EQ(list[1].friendly_name, "Tavix-301 Box (COM12)");
  EXPECT_EQ(path_for_com(12).value_or(""), "/dev/ttyUSB3");
  EXPECT_FALSE(path_for_com(2).has_value());
  EXPECT_EQ(resolve_port_name("\\\\.\\COM1").value_or(""), "/dev/ttyS0");
  EXPECT_EQ(resolve_port_name("/dev/pts/9").value_or(""), "/dev/pts/9");
  // This name is neither a COM name nor an absolute path.
  EXPECT_FALSE(resolve_port_name("ttyS0").has_value());
}

TEST(PortMap, MissingFileListsNothing) {
  // Removing the file drives list_devices through its failed-stream path.
  fs::remove(port_map_file());
  EXPECT_TRUE(list_devices().empty());
}

TEST(Port, RawRoundTripPurgeAndCounts) {
  PtyPair pty;
  ASSERT_TRUE(pty.create());
  Port port;
  ASSERT_TRUE(port.open(pty.slave_path()));
  ASSERT_TRUE(port.configure(115200));
  ASSERT_TRUE(port.configure(28800));  // not a standard termios rate
  port.set_rts(true);                  // a pty has no modem lines: may fail, must not break

  // Bytes that a cooked line would alter pass unchanged.
  const uint8_t out[] = {0x0A, 0x0D, 0x03, 0x11, 0x13, 0xFF, 0x00};
  EXPECT_EQ(port.write_all(out, sizeof out, 500), static_cast<long>(sizeof out));
  uint8_t got[16] = {};
  size_t n = 0;
  for (int i = 0; i < 5000 && n < sizeof out; ++i) {  // up to 5 s on a busy machine
    usleep(1000);
    // The master is non-blocking, so read returns -1 while nothing has arrived and the loop simply
    // waits again.
    ssize_t r = ::read(pty.master(), got + n, sizeof got - n);
    if (r > 0) n += static_cast<size_t>(r);
  }
  ASSERT_EQ(n, sizeof out);
  EXPECT_EQ(0, memcmp(got, out, sizeof out));

  const uint8_t in[] = {1, 2, 3, 4};
  EXPECT_FALSE(pty.slave_has_input());
  ASSERT_EQ(::write(pty.master(), in, sizeof in), 4);
  EXPECT_TRUE(pty.slave_has_input());  // at once, not only once the terminal layer has caught up
  ASSERT_TRUE(port.wait_input(500));
  // Waits for all four bytes, which may arrive after wait_input has already seen the first.
  for (int i = 0; i < 5000 && port.input_count() < 4; ++i) usleep(1000);
  EXPECT_EQ(port.input_count(), 4);
  uint8_t two[2];
  EXPECT_EQ(port.read_some(two, 2), 2);
  EXPECT_EQ(two[0], 1);
  EXPECT_TRUE(pty.slave_has_input());  // two not read yet
  // Purging both directions must also empty what the slave side holds, which slave_has_input then
  // confirms.
  port.purge(true, true);
  EXPECT_FALSE(pty.slave_has_input());
  EXPECT_EQ(port.input_count(), 0);
  EXPECT_EQ(port.read_some(two, 2), 0);
  EXPECT_FALSE(port.wait_input(20));
}

TEST(Port, OpenFailsOnMissingDeviceAndOnPlainFile) {
  Port port;
  EXPECT_FALSE(port.open("/nonexistent/tty"));
  EXPECT_NE(port.last_error(), 0);
  // /dev/null exists but is not a serial device, and open must refuse it.
  EXPECT_FALSE(port.open("/dev/null"));
  EXPECT_FALSE(port.is_open());
}
