// The manufacturer-data-area editor on a Veltra6 aid: the side's Veltra6_MDA record (16-bit
// words), the screen's read, load and lock of the area, the driver's Set_MDA and
// Set_PassCode.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/mda/mda_host.h"
#include "veltra6_dialogs/frm_veltra6_config.h"
#include "veltra6_screen/main_veltra6_gui.h"
#include "veltra6_screen/veltra6_driver.h"

#include <limits>
#include <memory>

namespace veltra6screen {
namespace {

using screenkit::mda::MdaFields;

// Only the third section, the manufacturer data area, so reading, loading and locking leave the
// configuration alone.
constexpr screenkit::Sections kMda{false, false, true};

class Veltra6MdaHost : public screenkit::mda::MdaHost {
 public:
  bool wide() const override { return false; }
  // Pass codes are 16-bit signed, from -32,768 to 32,767, so the int16_t casts below keep any
  // value in range unchanged.
  int32_t passCodeMin() const override { return std::numeric_limits<int16_t>::min(); }
  int32_t passCodeMax() const override { return std::numeric_limits<int16_t>::max(); }

  MdaFields fields() const override {
    return screenkit::mda::MdaFieldsOf(record());
  }

  void store(const MdaFields& f) override {
    screenkit::mda::StoreMdaFields(record(), f);
  }

  int16_t read(int32_t passCode) override {
    return Veltra6Screen()->Read_HA(kMda, static_cast<int16_t>(passCode));
  }
  void write() override { Veltra6Screen()->Write_HA(kMda); }
  void lock() override { Veltra6Screen()->Lock_HA(kMda); }
  // The record itself is handed over, so the driver gets the words that store() last put there.
  int16_t setMda() override { return Driver().Set_MDA(1, &record()); }
  int16_t setPassCode(int32_t current, int32_t next) override {
    return Driver().Set_PassCode(static_cast<int16_t>(current), static_cast<int16_t>(next));
  }

 private:
  // ActiveEar 1 gives index 1; any other value gives index 0.
  static Veltra6_MDA& record() { return faderon::Records().Veltra6MDA[faderon::State().ActiveEar == 1 ? 1 : 0]; }
};

}  // namespace

void RegisterVeltra6MdaHost() {
  // Each call of the factory makes a fresh host. The host keeps no state of its own and reads the
  // record and the screen anew each time.
  screenkit::mda::RegisterMdaHost(12, [] { return std::make_unique<Veltra6MdaHost>(); });
}

}  // namespace veltra6screen
