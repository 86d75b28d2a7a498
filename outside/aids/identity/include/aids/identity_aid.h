// Identity-only virtual aids of every platform family other than Veltra8: each answers the
// status request with its family's status head and the identity command of its family
// with replies in its family's layout, carrying a chip code and firmware version chosen
// by the test (the 176-bit Veltra6 and Veltra4 identities end with their checksum word).
// It packs bits with its own code. Other frames get no reply.
#pragma once
#include <cstdint>

namespace aids {

enum class IdFamily { ZK1, ZK2, ZK3, Brisko, Quorl, Ferrin, QuorlNR, Kelvade, CorvaneEG,
                      Kelvade450, Veltra6, Veltra4 };

struct IdentityValues {
  uint16_t chip = 0;        // Platform_ID the aid reports
  uint16_t major = 1, minor = 0;
  uint16_t manf_id = 0x21;
  uint16_t reserved1 = 0, reserved2 = 0, reserved3 = 0;
  uint16_t layout_version = 0, model_id = 0;
  uint16_t manf_reserve[10] = {};
};

class IdentityAid {
 public:
  IdentityAid(IdFamily family, const IdentityValues& v) : family_(family), v_(v) {}
  uint32_t exchange(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);
  IdentityValues& values() { return v_; }
  IdFamily family() const { return family_; }
  // Identity frames received so far.
  int identity_frames() const { return identity_frames_; }

 private:
  IdFamily family_;
  IdentityValues v_;
  int identity_frames_ = 0;
};

// The family's name as in the aid type ("zk1", "brisko", ...).
const char* family_name(IdFamily f);
// The family's reply marker and a default chip code of a platform of that family.
uint8_t family_marker(IdFamily f);
uint16_t family_default_chip(IdFamily f);
// What the bus module "id_<family>" reports: the default chip code with a firmware version
// that identifies as the family's platform (ZK3: 4.0, as chip 6 below firmware 4 is a ZK2).
IdentityValues family_defaults(IdFamily f);

// Attaches an identity aid to a side of the virtual bus (the bus owns it); returns it.
IdentityAid* attach_identity_aid(int side, IdFamily family, const IdentityValues& v);

}  // namespace aids
