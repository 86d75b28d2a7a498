// The aid's usage log: five transfers of 2440 bits (a 16-bit header and 101 words of 24
// bits), checked against the 24-bit sum that the aid sends as its last word.
#include <cstring>

#include "drivers_common/bits.h"
#include "link.h"
#include "v8.h"

namespace v8 {
namespace {

constexpr int kWordsPerTransfer = 101;

int32_t* log_field(Veltra8_DataLog& log, int data_word) {
  switch (data_word) {
    case 0: return &log.DateCode;
    case 1: return &log.Clock;
    case 2: return &log.EventNum;
    case 3: return &log.EventPtr;
    default: return &log.Events[data_word - 4].EventStatus;
  }
}

}  // namespace

void decode_data_log_transfer(int t) {
  State& s = st();
  Veltra8_DataLog& log = s.datalog[side()];
  for (int w = 0; w < kWordsPerTransfer; ++w) {
    const uint32_t v = dcommon::bitstovalue(s.log_bits + 16 + 24 * w, 24);
    const int d = kWordsPerTransfer * t + w;
    if (d < kLogTerms) {
      *log_field(log, d) = static_cast<int32_t>(v);
      s.log_terms[d] = v;
    } else {
      s.log_check = v;
    }
  }
}

int16_t get_data_log(int16_t) {
  State& s = st();
  clear_data_log();
  if (s.interface_type == kIfSimulation) return 0;
  uint8_t frame[kLogBytes];
  uint8_t reply[kLogBytes];
  int16_t first_failure = 0;
  int16_t result = 0;
  for (int t = 0; t < 5; ++t) {
    std::memset(s.log_bits, 0, sizeof s.log_bits);
    dcommon::valuetobits(s.log_bits, cmdGetDataLog, 4);
    dcommon::valuetobits(s.log_bits + 4, static_cast<uint32_t>(t), 4);
    dcommon::valuetobits(s.log_bits + 8, 93, 8);
    pack_frame(s.log_bits, kLogBits, frame);
    std::memset(reply, 0, sizeof reply);
    result = link().exchange(kLogBits, frame, s.log_bits, reply);
    if (result != 0) {
      if (first_failure == 0) first_failure = result;
      continue;
    }
    unpack_frame(s.log_bits, kLogBits, reply);
    decode_data_log_transfer(t);
  }
  // A transfer that failed leaves words of an earlier read in the record: report it.
  if (first_failure != 0) return first_failure;
  if (data_log_checksum() != (s.log_check & 0xFFFFFF)) return zkChecksumError;
  return result;
}

}  // namespace v8
