#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "com/connection.h"
#include "com/create.h"
#include "com/registry.h"
#include "noahlink/general.h"
#include "noahlink_testing.h"
#include "wirelace/threewire.h"

using namespace wirelace;
using namespace noahlink_testing;

namespace {

// Answers every frame with status 0 and the frame itself.
int32_t echo(void*, int32_t, int32_t bits, const uint8_t* frame, uint32_t n, uint8_t* input,
             uint32_t cap, uint32_t* len) {
  // Only the low 16 bits of the bit count are echoed, high byte first, followed by a status byte
  // of 0.
  input[0] = uint8_t(bits >> 8);
  input[1] = uint8_t(bits);
  input[2] = 0;
  // The copy stops at the caller's capacity, so a frame longer than the buffer is cut short.
  for (uint32_t i = 0; i < n && 3 + i < cap; ++i) input[3 + i] = frame[i];
  *len = 3 + n;
  return 0;
}

class ThreeWireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vbus_configure("boxes=noahlink"), 0);
    ASSERT_NO_FATAL_FAILURE(register_bridge());
  }
  void TearDown() override { noahlink_standin_reset(); }

  static com::Ptr<IThreeWire> create() {
    com::GUID clsid{};
    EXPECT_EQ(com::clsid_from_progid(kVersionIndependentProgId, &clsid), com::S_OK);
    com::Ptr<IThreeWire> tw;
    EXPECT_EQ(com::create_instance(clsid, nullptr, com::CLSCTX_ALL, IID_IThreeWire, tw.put_void()),
              com::S_OK);
    return tw;
  }

  // Logs `tw` in on `side`; the handle and code words are shared as the bridge shares them.
  void login(IThreeWire* tw, SIDE side, int32_t reuse) {
    // The handle and the code words land in the fixture's fields, so a second login on another
    // object can reuse the first one's start address.
    ASSERT_EQ(tw->Login(MPEG_None, 0, 0, side, reuse, &start_, &entry_, &handle_), com::S_OK);
  }

  int32_t start_ = 0, entry_ = 0;
  uint8_t handle_ = 0;
};

TEST_F(ThreeWireTest, ReadWriteMessageLayoutPadsToWholeWords) {
  auto tw = create();
  login(tw.get(), LEFT_SIDE, 0);
  noahlink_standin_set_responder(echo, nullptr);
  struct Case {
    std::vector<uint8_t> data;
    int32_t bits;
    uint8_t append;
    const char* message;
  } cases[] = {
      {{}, 0, 0, "00 00 83 00 00 00 00 00 00"},
      {{0xA1}, 8, 0, "00 00 83 00 00 08 00 00 00 A1 00 00"},
      {{0xA1, 0xB2}, 16, 1, "00 00 83 00 00 10 00 00 01 A1 B2 00"},
      {{0xA1, 0xB2, 0xC3}, 20, 0, "00 00 83 00 00 14 00 00 00 A1 B2 C3"},
  };
  for (const auto& c : cases) {
    noahlink_standin_reset();
    noahlink_standin_set_responder(echo, nullptr);
    com::ByteArray* a = com::array_from(c.data.data(), uint32_t(c.data.size()));
    EXPECT_EQ(tw->ReadWrite(handle_, c.bits, a, c.append), com::S_OK);
    com::array_destroy(a);
    // Exactly one message must go out per ReadWrite, and exactly one log line is expected with it.
    auto sent = calls(28);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string("h=1 ch=1 msg=") + c.message);
    EXPECT_EQ(calls(36), std::vector<std::string>{"   CThreeWire: ReadWrite"});
  }
}

TEST_F(ThreeWireTest, BitCountTravelsAsThreeBytes) {
  auto tw = create();
  login(tw.get(), LEFT_SIDE, 0);
  noahlink_standin_set_responder(echo, nullptr);
  noahlink_standin_reset();
  const int32_t bits = 0x123456;
  // (0x123456 + 7) / 8 bytes of data is exactly enough for the bit count, so the call passes the
  // length check.
  com::ByteArray* a = com::array_create((bits + 7) / 8);
  EXPECT_EQ(tw->ReadWrite(handle_, bits, a, 0), com::S_OK);
  com::array_destroy(a);
  auto sent = calls(28);
  ASSERT_EQ(sent.size(), 1u);
  // rfind with start 0 only matches at the beginning, so this checks a prefix and ignores the long
  // zero data that follows.
  EXPECT_EQ(sent[0].rfind("h=1 ch=1 msg=00 00 83 12 34 56 00 00 00 00", 0), 0u);
}

TEST_F(ThreeWireTest, ReadWriteRefusesMoreBitsThanData) {
  auto tw = create();
  login(tw.get(), LEFT_SIDE, 0);
  noahlink_standin_reset();
  uint8_t two[2] = {1, 2};
  com::ByteArray* a = com::array_from(two, 2);
  // 17 bits need 3 bytes but only 2 are given; a negative count and a null array are refused the
  // same way, before anything is sent.
  EXPECT_EQ(tw->ReadWrite(handle_, 17, a, 0), com::E_INVALIDARG);
  EXPECT_EQ(tw->ReadWrite(handle_, -1, a, 0), com::E_INVALIDARG);
  EXPECT_EQ(tw->ReadWrite(handle_, 8, nullptr, 0), com::E_INVALIDARG);
  EXPECT_TRUE(calls(28).empty());
  // 16 bits fill the two bytes exactly, which is the largest count this array allows.
  EXPECT_EQ(tw->ReadWrite(handle_, 16, a, 0), com::S_OK);
  com::array_destroy(a);
}

TEST_F(ThreeWireTest, RecordingAppendsUntilEndEvenWhenEndFails) {
  auto tw = create();
  login(tw.get(), LEFT_SIDE, 0);
  noahlink_standin_reset();
  ASSERT_EQ(tw->BeginMultiCmd(0), com::S_OK);
  uint8_t b[1] = {0x5A};
  com::ByteArray* a = com::array_from(b, 1);
  EXPECT_EQ(tw->ReadWrite(handle_, 8, a, 0), com::S_OK);
  EXPECT_EQ(tw->SetupProtocol(handle_, PIN4), com::S_OK);
  // While recording, both messages land in the recorded list and nothing is sent; the setup
  // message for PIN4 is 00 00 81 00 00 01.
  EXPECT_TRUE(calls(28).empty());
  EXPECT_EQ(calls(27), (std::vector<std::string>{"msg=00 00 83 00 00 08 00 00 00 5A 00 00",
                                                  "msg=00 00 81 00 00 01"}));
  noahlink_standin_fail(26, NOAHLINK_E_FAIL);
  com::ByteArray* out = nullptr;
  EXPECT_EQ(tw->EndMultiCmd(handle_, 1, &out), NOAHLINK_E_FAIL);
  com::array_destroy(out);
  noahlink_standin_fail(26, 0);
  // Recording has ended: the next exchange goes out at once.
  EXPECT_EQ(tw->ReadWrite(handle_, 8, a, 0), com::S_OK);
  EXPECT_EQ(calls(28).size(), 1u);
  com::array_destroy(a);
  auto logged = calls(36);
  EXPECT_EQ(logged.front(), "   CThreeWire: BeginMultiCmd");
}

TEST_F(ThreeWireTest, ProtocolSetupRoundTrip) {
  auto tw = create();
  login(tw.get(), LEFT_SIDE, 0);
  ASSERT_EQ(tw->SetupProtocol(handle_, PIN4), com::S_OK);
  // pin starts as PIN3, so reading PIN4 back proves GetProtocolSetup wrote it.
  PIN pin = PIN3;
  EXPECT_EQ(tw->GetProtocolSetup(handle_, &pin), com::S_OK);
  EXPECT_EQ(pin, PIN4);
}

TEST_F(ThreeWireTest, RightSideLoginReusesCodeAndOpensRightMailbox) {
  auto left = create();
  auto right = create();
  login(left.get(), LEFT_SIDE, 0);
  // A nonzero start address from the left login is what the right login reuses.
  ASSERT_NE(start_, 0);
  noahlink_standin_reset();
  login(right.get(), RIGHT_SIDE, 1);
  auto logins = calls(7);
  ASSERT_EQ(logins.size(), 1u);
  const std::string x = bin_dir() + "/ThreeWireProtocolX.bin";
  // With reuse set, the right login passes an empty P file but still passes the X file and the
  // right-side task.
  EXPECT_NE(logins[0].find("side=1 p= x="), std::string::npos) << logins[0];
  EXPECT_NE(logins[0].find("ThreeWireProtocolX.bin third= task=AP_TASKR"), std::string::npos) << logins[0];
  EXPECT_EQ(calls(34), std::vector<std::string>{"h=1 code=128 side=1"});
  EXPECT_EQ(calls(30), std::vector<std::string>{"h=1 mailbox=SP_MBOXR"});
  EXPECT_EQ(calls(36), std::vector<std::string>{"   CThreeWire: Login"});
}

TEST_F(ThreeWireTest, LeftLoginPassesBothProtocolFilesBesideTheLibrary) {
  auto tw = create();
  login(tw.get(), LEFT_SIDE, 0);
  auto logins = calls(7);
  ASSERT_EQ(logins.size(), 1u);
  // canonical resolves the bin folder the same way the bridge resolves its own library path, so
  // the expected strings match.
  std::string bin = std::filesystem::canonical(bin_dir()).string();
  EXPECT_NE(logins[0].find("p=" + bin + "/ThreeWireProtocolP.bin x=" + bin +
                           "/ThreeWireProtocolX.bin third= task=AP_TASKL"),
            std::string::npos)
      << logins[0];
  EXPECT_EQ(calls(30), std::vector<std::string>{"h=1 mailbox=SP_MBOXL"});
}

// An injected mailbox failure must come back from Login unchanged, after the bridge has logged
// handle 1 out again.
TEST_F(ThreeWireTest, MailboxFailureLogsOutAndReturnsItsError) {
  auto tw = create();
  noahlink_standin_fail(30, NOAHLINK_E_NO_MAILBOX);
  EXPECT_EQ(tw->Login(MPEG_None, 0, 0, LEFT_SIDE, 0, &start_, &entry_, &handle_), NOAHLINK_E_NO_MAILBOX);
  EXPECT_EQ(calls(8), std::vector<std::string>{"h=1"});
  EXPECT_EQ(calls(36), (std::vector<std::string>{"   CThreeWire: Login", "   CThreeWire: Logout"}));
}

TEST_F(ThreeWireTest, DownloadChecksumAndFlashRefusal) {
  auto tw = create();
  login(tw.get(), LEFT_SIDE, 0);
  noahlink_standin_reset();
  uint8_t bytes[4] = {0x01, 0x02, 0x03, 0x04};
  com::ByteArray* a = com::array_from(bytes, 4);
  EXPECT_EQ(tw->DownloadMemory(handle_, X_MEMORY, 16, a), com::S_OK);
  // The checksum is the XOR of 24-bit words: 01 02 03 04 pads to 010203 and 040000, giving
  // 0x050203.
  EXPECT_EQ(calls(40), std::vector<std::string>{"h=1 type=1 addr=16 sum=0x050203 n=4 flags=0"});
  noahlink_standin_reset();
  EXPECT_EQ(tw->DownloadMemory(handle_, Flash_MEMORY, 16, a), E_FLASH_NOT_SUPPORTED);
  int32_t address = 0;
  EXPECT_EQ(tw->AllocateMemory(handle_, Flash_MEMORY, 0, 0, 8, &address), E_FLASH_NOT_SUPPORTED);
  // The Flash refusals happen before any log line is written.
  EXPECT_TRUE(log_lines().empty());
  com::array_destroy(a);
}

TEST_F(ThreeWireTest, NotCreatableWithoutNoahlink) {
  // Without the NOAHlink server, creation fails with E_NOINTERFACE rather than a registration
  // error.
  ASSERT_EQ(com::unregister_server(library("Noahlink")), com::S_OK);
  com::Ptr<IThreeWire> tw;
  EXPECT_EQ(com::create_instance(CLSID_ThreeWire, nullptr, com::CLSCTX_ALL, IID_IThreeWire, tw.put_void()),
            com::E_NOINTERFACE);
  EXPECT_FALSE(tw);
}

TEST_F(ThreeWireTest, NotCreatableWithoutNoahlinkBox) {
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  com::Ptr<IThreeWire> tw;
  EXPECT_EQ(com::create_instance(CLSID_ThreeWire, nullptr, com::CLSCTX_ALL, IID_IThreeWire, tw.put_void()),
            com::E_NOINTERFACE);
  // With only a hipro box, creation fails and leaves no NOAHlink object alive.
  EXPECT_EQ(noahlink_standin_objects(), 0);
}

TEST_F(ThreeWireTest, RegistrationRoundTrip) {
  com::Registry reg;
  ASSERT_EQ(com::registry_read(reg), com::S_OK);
  const std::string key = "CLSID\\{55F0EE87-7205-413F-990E-73A71359C9C0}";
  EXPECT_EQ(reg.get(key + "\\InprocServer32", ""),
            std::filesystem::canonical(library("Wirelace")).string());
  EXPECT_EQ(reg.get(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(reg.get(key + "\\ProgID", ""), "Wirelace.ThreeWire.1");
  EXPECT_EQ(reg.get("Wirelace.ThreeWire\\CurVer", ""), "Wirelace.ThreeWire.1");
  EXPECT_TRUE(create());

  // After unregistering, the ProgID no longer resolves, creation by CLSID reports the class
  // unregistered, and the CLSID and type library keys are gone.
  ASSERT_EQ(com::unregister_server(library("Wirelace")), com::S_OK);
  com::GUID clsid{};
  EXPECT_EQ(com::clsid_from_progid("Wirelace.ThreeWire", &clsid), com::CO_E_CLASSSTRING);
  com::Ptr<IThreeWire> tw;
  EXPECT_EQ(com::create_instance(CLSID_ThreeWire, nullptr, com::CLSCTX_ALL, IID_IThreeWire, tw.put_void()),
            com::REGDB_E_CLASSNOTREG);
  ASSERT_EQ(com::registry_read(reg), com::S_OK);
  EXPECT_FALSE(reg.has_key(key));
  EXPECT_FALSE(reg.has_key("TypeLib\\{D478EFC0-6B95-40A4-9009-F09D6FDC9EAA}\\1.0"));
}

// A bare library file name in InprocServer32 is not loaded; creation reports the class as
// unregistered.
TEST_F(ThreeWireTest, RelativeLibraryPathIsNotLoaded) {
  ASSERT_EQ(com::registry_update([](com::Registry& r) {
              r.set("CLSID\\{55F0EE87-7205-413F-990E-73A71359C9C0}\\InprocServer32", "", "libWirelace.so");
            }),
            com::S_OK);
  com::Ptr<IThreeWire> tw;
  EXPECT_EQ(com::create_instance(CLSID_ThreeWire, nullptr, com::CLSCTX_ALL, IID_IThreeWire, tw.put_void()),
            com::REGDB_E_CLASSNOTREG);
}

// Records the events a ThreeWire object fires.
class RecordingSink final : public com::IDispatch {
 public:
  // The sink answers for IUnknown, IDispatch and the ThreeWire events interface, so advising on
  // that interface succeeds.
  com::HRESULT QueryInterface(const com::GUID& iid, void** out) override {
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == DIID_IThreeWireEvents) {
      *out = static_cast<com::IDispatch*>(this);
      AddRef();
      return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  // The count never frees the object, which lives on the test's stack, and starts at 1 for that
  // owner.
  uint32_t AddRef() override { return ++refs; }
  uint32_t Release() override { return --refs; }
  com::HRESULT GetTypeInfoCount(uint32_t*) override { return com::E_NOTIMPL; }
  com::HRESULT GetTypeInfo(uint32_t, uint32_t, void**) override { return com::E_NOTIMPL; }
  com::HRESULT GetIDsOfNames(const com::GUID&, const char* const*, uint32_t, uint32_t, int32_t*) override {
    return com::E_NOTIMPL;
  }
  com::HRESULT Invoke(int32_t dispid, const com::GUID&, uint32_t lcid, uint16_t flags,
                      const com::DispParams* p, com::Variant*) override {
    // Events are delivered on another thread, so seen is guarded and the test locks the same mutex
    // before reading it.
    std::lock_guard lock(mutex);
    std::string s = std::to_string(dispid) + ":";
    // Dispatch arguments are stored last first, so walking from the end lists them in call order.
    for (uint32_t i = p->count; i-- > 0;) {  // first argument first
      const com::Variant& v = p->args[i];
      // Text arguments are quoted, UI1 arguments get a u prefix, and any other argument is printed
      // as its i4 value.
      s += v.vt == com::Variant::Text ? std::string(" '") + v.text + "'"
           : v.vt == com::Variant::UI1 ? " u" + std::to_string(v.ui1)
                                        : " " + std::to_string(v.i4);
    }
    seen.push_back(s);
    EXPECT_EQ(lcid, com::LOCALE_USER_DEFAULT);
    EXPECT_EQ(flags, com::DISPATCH_METHOD);
    return com::S_OK;
  }
  std::atomic<uint32_t> refs{1};
  std::mutex mutex;
  std::vector<std::string> seen;
};

TEST_F(ThreeWireTest, NoahlinkEventsAreFiredToSinksWhileLoggedIn) {
  auto tw = create();
  RecordingSink sink;
  uint32_t cookie = 0;
  ASSERT_EQ(com::advise(tw.get(), &sink, DIID_IThreeWireEvents, &cookie), com::S_OK);
  // This event is raised before Login, so it must not reach the sink.
  noahlink_standin_raise_battery(1, 15, 1, "low");  // not logged in: not listened to yet
  ASSERT_EQ(noahlink_standin_wait_events(5000), 0);
  login(tw.get(), LEFT_SIDE, 0);
  noahlink_standin_raise_battery(1, 30, 0, "Battery low");
  noahlink_standin_raise_power_off(ByIdleTimeElapsed);
  noahlink_standin_raise_system_error(NOAHlink_SysError_StackErr, 7, "stack");
  noahlink_standin_raise_channel_error(-5, "channel");
  ASSERT_EQ(noahlink_standin_wait_events(5000), 0);
  ASSERT_EQ(tw->Logout(handle_), com::S_OK);
  // Raised after Logout, this event must not appear among those seen.
  noahlink_standin_raise_power_off(ByPowerKeyPressed);  // logged out: no longer listened to
  ASSERT_EQ(noahlink_standin_wait_events(5000), 0);
  std::lock_guard lock(sink.mutex);
  // Only the four events raised while logged in are expected, each as its dispid followed by its
  // arguments.
  EXPECT_EQ(sink.seen, (std::vector<std::string>{"2: 1 30 0 'Battery low'", "3: 1", "1: 3 7 'stack'",
                                                 "5: -5 'channel'"}));
  EXPECT_EQ(com::unadvise(tw.get(), DIID_IThreeWireEvents, cookie), com::S_OK);
}

}  // namespace
