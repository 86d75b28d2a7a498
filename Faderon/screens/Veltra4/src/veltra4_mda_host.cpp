// The manufacturer-data-area editor on a Veltra4 aid: the side's Veltra4_MDA record (32-bit
// model id, pass code and reserve words), the screen's read, load and lock of the area, the
// driver's Set_MDA and Set_PassCode.
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "screenkit/mda/mda_host.h"
#include "veltra4_screen/main_veltra4_gui.h"
#include "veltra4_screen/veltra4_driver.h"

#include <limits>
#include <memory>

namespace veltra4screen {
namespace {

using screenkit::mda::MdaFields;

class Veltra4MdaHost : public screenkit::mda::MdaHost {
 public:
  bool wide() const override { return true; }
  int32_t passCodeMin() const override { return std::numeric_limits<int32_t>::min(); }
  int32_t passCodeMax() const override { return std::numeric_limits<int32_t>::max(); }

  MdaFields fields() const override {
    return screenkit::mda::MdaFieldsOf(record());
  }

  void store(const MdaFields& f) override {
    screenkit::mda::StoreMdaFields(record(), f);
  }

  int16_t read(int32_t passCode) override { return Veltra4Screen()->Read_HA(1, passCode); }
  void write() override { Veltra4Screen()->Write_HA(1); }
  void lock() override { Veltra4Screen()->Lock_HA(); }
  int16_t setMda() override { return Driver().Set_MDA(1, &record()); }
  int16_t setPassCode(int32_t current, int32_t next) override { return Driver().Set_PassCode(current, next); }

 private:
  static Veltra4_MDA& record() { return faderon::Records().Veltra4MDA[faderon::State().ActiveEar == 1 ? 1 : 0]; }
};

}  // namespace

void RegisterVeltra4MdaHost() {
  screenkit::mda::RegisterMdaHost(13, [] { return std::make_unique<Veltra4MdaHost>(); });
}

}  // namespace veltra4screen
