/*
 * Tests the GUID text form, the file registry through registry_update and registry_read, and the
 * failure results of creation and registration. It also covers connection-point advise, fire and
 * unadvise with reference counts, and byte-array bounds. Registry tests point XDG_CONFIG_HOME at a
 * fresh per-test folder, so each starts from an empty registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "com/connection.h"
#include "com/create.h"
#include "com/registry.h"

namespace {

TEST(Guid, ParsesAndPrintsTheRegistryForm) {
  constexpr com::GUID g = com::guid("{55F0EE87-7205-413F-990E-73A71359C9C0}");
  static_assert(g.data1 == 0x55F0EE87 && g.data2 == 0x7205 && g.data4[7] == 0xC0);
  EXPECT_EQ(com::to_string(g), "{55F0EE87-7205-413F-990E-73A71359C9C0}");
  com::GUID lower{};
  // parse_guid also accepts lower-case hex without braces and yields the same GUID as the braced
  // upper-case form.
  ASSERT_TRUE(com::parse_guid("55f0ee87-7205-413f-990e-73a71359c9c0", lower));
  EXPECT_EQ(lower, g);
  com::GUID bad{};
  // Each must be refused: empty text, a last group one digit short, a non-hex digit, and '+' in
  // place of a dash.
  for (const char* text : {"", "{55F0EE87-7205-413F-990E-73A71359C9C}", "{55F0EE87-7205-413F-990E-73A71359C9CG}",
                           "{55F0EE87+7205-413F-990E-73A71359C9C0}"})
    EXPECT_FALSE(com::parse_guid(text, bad)) << text;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // FADERON_TEST_TMP, when set, picks the base folder; the test name keeps folders apart, and
    // remove_all clears what an earlier run left.
    dir_ = std::string(std::getenv("FADERON_TEST_TMP") ? std::getenv("FADERON_TEST_TMP") : "/tmp") +
           "/com." + info->name();
    std::filesystem::remove_all(dir_);
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  std::string dir_;
};

TEST_F(RegistryTest, UpdatesRoundTripThroughTheFile) {
  EXPECT_EQ(com::registry_path(), dir_ + "/faderon/com-classes.reg");
  ASSERT_EQ(com::registry_update([](com::Registry& r) {
              r.set("A\\B", "", "default");
              // A value holding '=' must survive, since parse splits only at the first '='.
              r.set("A\\B", "Name", "x=y");
              r.create_key("A\\B\\Empty");
              r.set("AB", "", "sibling");
            }),
            com::S_OK);
  com::Registry r;
  ASSERT_EQ(com::registry_read(r), com::S_OK);
  EXPECT_EQ(r.get("A\\B", ""), "default");
  EXPECT_EQ(r.get("A\\B", "Name"), "x=y");
  EXPECT_TRUE(r.has_key("A\\B\\Empty"));
  ASSERT_EQ(com::registry_update([](com::Registry& r) { r.remove_tree("A"); }), com::S_OK);
  ASSERT_EQ(com::registry_read(r), com::S_OK);
  EXPECT_FALSE(r.has_key("A\\B"));
  EXPECT_FALSE(r.has_key("A\\B\\Empty"));
  EXPECT_EQ(r.get("AB", ""), "sibling");  // a key that merely starts alike stays
}

TEST_F(RegistryTest, RefusesValuesThatWouldBreakTheFile) {
  ASSERT_EQ(com::registry_update([](com::Registry& r) { r.set("K", "", "kept"); }), com::S_OK);
  // Both updates are refused whole: the line-break value and the '=' name leave the earlier "kept"
  // value in the file.
  EXPECT_EQ(com::registry_update([](com::Registry& r) { r.set("K", "", "two\nlines"); }), com::E_INVALIDARG);
  EXPECT_EQ(com::registry_update([](com::Registry& r) { r.set("K", "a=b", "v"); }), com::E_INVALIDARG);
  com::Registry r;
  ASSERT_EQ(com::registry_read(r), com::S_OK);
  EXPECT_EQ(r.get("K", ""), "kept");
}

TEST_F(RegistryTest, UnreadableFileIsNeitherUsedNorOverwritten) {
  std::filesystem::create_directories(dir_ + "/faderon");
  { std::ofstream(dir_ + "/faderon/com-classes.reg") << "garbage without a key\n"; }
  EXPECT_EQ(com::registry_update([](com::Registry& r) { r.set("K", "", "v"); }), com::E_FAIL);
  std::ifstream in(dir_ + "/faderon/com-classes.reg");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "garbage without a key");
  com::Ptr<com::IUnknown> object;
  // An unparsable registry also makes creation report the class as not registered.
  EXPECT_EQ(com::create_instance(com::guid("{55F0EE87-7205-413F-990E-73A71359C9C0}"), nullptr,
                                 com::CLSCTX_ALL, com::IID_IUnknown, object.put_void()),
            com::REGDB_E_CLASSNOTREG);
}

TEST_F(RegistryTest, UnknownClassAndProgId) {
  com::GUID clsid{};
  EXPECT_EQ(com::clsid_from_progid("No.Such.Class", &clsid), com::CO_E_CLASSSTRING);
  com::Ptr<com::IUnknown> object;
  EXPECT_EQ(com::create_instance(com::guid("{00000000-0000-0000-0000-000000000001}"), nullptr,
                                 com::CLSCTX_ALL, com::IID_IUnknown, object.put_void()),
            com::REGDB_E_CLASSNOTREG);
  // realpath fails for a missing path, so registration reports E_MOD_NOT_FOUND before any library
  // is opened.
  EXPECT_EQ(com::register_server("/no/such/library.so"), com::E_MOD_NOT_FOUND);
}

// Counts the calls it receives.
class CountingSink final : public com::IDispatch {
 public:
  com::HRESULT QueryInterface(const com::GUID& iid, void** out) override {
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch) {
      *out = static_cast<com::IDispatch*>(this);
      AddRef();
      return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  // Plain counters without deletion let the test check that the point gives back every reference
  // it took; the sinks live on the stack.
  uint32_t AddRef() override { return ++refs; }
  uint32_t Release() override { return --refs; }
  com::HRESULT GetTypeInfoCount(uint32_t*) override { return com::E_NOTIMPL; }
  com::HRESULT GetTypeInfo(uint32_t, uint32_t, void**) override { return com::E_NOTIMPL; }
  com::HRESULT GetIDsOfNames(const com::GUID&, const char* const*, uint32_t, uint32_t, int32_t*) override {
    return com::E_NOTIMPL;
  }
  com::HRESULT Invoke(int32_t dispid, const com::GUID&, uint32_t, uint16_t, const com::DispParams* p,
                      com::Variant*) override {
    // Encodes the call as one number: dispid 3, one argument, value 7 gives 3*100 + 1*10 + 7 =
    // 317.
    last = dispid * 100 + int32_t(p->count) * 10 + p->args[0].i4;
    ++calls;
    return com::S_OK;
  }
  uint32_t refs = 1;
  int calls = 0;
  int32_t last = 0;
};

TEST(ConnectionPoint, FiresToEachSinkUntilUnadvised) {
  auto point = com::ConnectionPoint::create(com::guid("{3168E704-EF1F-4E58-9DFD-4EFADE1196AB}"));
  CountingSink a, b;
  uint32_t ca = 0, cb = 0;
  ASSERT_EQ(point->Advise(&a, &ca), com::S_OK);
  ASSERT_EQ(point->Advise(&b, &cb), com::S_OK);
  EXPECT_NE(ca, cb);
  com::Variant arg = com::Variant::of_i4(7);
  EXPECT_EQ(point->fire(3, &arg, 1), com::S_OK);
  EXPECT_EQ(a.last, 317);
  EXPECT_EQ(b.calls, 1);
  ASSERT_EQ(point->Unadvise(ca), com::S_OK);
  EXPECT_EQ(point->Unadvise(ca), com::CONNECT_E_NOCONNECTION);
  // After Unadvise the point holds no reference to a, leaving only the initial count of 1.
  EXPECT_EQ(a.refs, 1u);
  point->fire(3, &arg, 1);
  // a was unadvised, so it keeps its single call, while b receives the second fire.
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 2);
  point->clear();
  EXPECT_EQ(b.refs, 1u);
}

TEST(ByteArray, ElementsOutOfRangeAreRefused) {
  const uint8_t bytes[2] = {7, 9};
  com::ByteArray* a = com::array_from(bytes, 2);
  uint8_t v = 0;
  EXPECT_EQ(com::array_get(a, 1, &v), com::S_OK);
  EXPECT_EQ(v, 9);
  // Index 2 equals the size of the two-byte array, so it is out of range.
  EXPECT_EQ(com::array_get(a, 2, &v), com::DISP_E_BADINDEX);
  EXPECT_EQ(com::array_get(nullptr, 0, &v), com::E_INVALIDARG);
  com::array_destroy(a);
  com::ByteArray* empty = com::array_create(0);
  // A zero-size array is still created and reports size 0.
  EXPECT_EQ(com::array_size(empty), 0u);
  com::array_destroy(empty);
}

}  // namespace
