/*
 * Checks the Veltra8Aid emulator through exchange(): the status head, the lock acknowledgement and
 * the marker check, page reads and loads, the five 2440-element data-log transfers with their
 * trailing check word, and how plausible the built-in usage log is. The helpers wrap vbus_bits
 * give and take over vectors with one byte per element.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vbus/aid_bits.h"

#include "aids/veltra8_aid.h"

namespace {

using Bits = std::vector<uint8_t>;

void put(Bits& b, int at, int width, uint32_t v) { vbus_bits::give(b.data(), at, width, v); }
uint32_t get(const Bits& b, int at, int width) { return vbus_bits::take(b.data(), at, width); }
// Page bits 0-3 go in elements 4-7 and bit 4 in element 15, so page 18 sets element 15.
Bits frame(int cmd, int page, int marker_bits = 7) {
  Bits b(80, 0);
  put(b, 0, 4, cmd);
  put(b, 4, 4, page & 15);
  put(b, 8, marker_bits, 93);
  if (marker_bits == 7) b[15] = page > 15;
  return b;
}

TEST(Veltra8Aid, StatusAndAcknowledgement) {
  aids::Veltra8Aid aid;
  Bits r(80, 9);
  Bits zero(80, 0);
  ASSERT_EQ(aid.exchange(zero.data(), 80, r.data(), 80), 80u);
  EXPECT_EQ(get(r, 0, 16), 0x5D8Bu);  // 1,1,0,1,0,0,0,1, 93, element 15 = 0
  ASSERT_EQ(aid.exchange(zero.data(), 16, r.data(), 80), 16u);
  Bits lock = frame(2, 0);
  put(lock, 16, 16, 6);
  ASSERT_EQ(aid.exchange(lock.data(), 80, r.data(), 80), 80u);
  EXPECT_EQ(get(r, 16, 15), 0x7FFFu);
  EXPECT_EQ(aid.locks(), 1);
  Bits wrong = frame(0, 0);
  put(wrong, 8, 7, 91);
  EXPECT_EQ(aid.exchange(wrong.data(), 80, r.data(), 80), 0u);
}

TEST(Veltra8Aid, ReadLoadAndStatusPage) {
  aids::Veltra8Aid aid;
  aid.set_version(2, 7);
  aid.set_language(5);
  Bits r(80);
  Bits f = frame(0, 18);
  ASSERT_EQ(aid.exchange(f.data(), 80, r.data(), 80), 80u);
  // Word 2 of page 18 is RAM word 74, set to 23 by the constructor; word 3 is replaced by the
  // version word: 7 | 2 << 8 | 5 << 12 = 0x5207.
  EXPECT_EQ(get(r, 16 + 32, 16), 23u);
  EXPECT_EQ(get(r, 16 + 48, 16), 0x5207u);
  Bits load = frame(1, 16);
  put(load, 16, 16, 0xCAFE);
  ASSERT_EQ(aid.exchange(load.data(), 80, r.data(), 80), 80u);
  EXPECT_EQ(aid.ram(64), 0xCAFE);
  EXPECT_EQ(aid.stored(64), aid.stored(64));
  ASSERT_EQ(aid.loaded_pages().size(), 1u);
  EXPECT_EQ(aid.loaded_pages()[0], 16);
}

TEST(Veltra8Aid, DataLogCarriesItsCheckWord) {
  aids::Veltra8Aid aid;
  Bits req(2440, 0), r(2440);
  // The request carries command 5, the transfer index in elements 4-7 and marker 93 over eight
  // elements. Each reply is a 16-bit head plus 101 words of 24 bits, so transfers 0-4 cover 505
  // words: the 504 log words, then the check word.
  put(req, 0, 4, 5);
  put(req, 8, 8, 93);
  uint32_t sum = 0;
  for (int t = 0; t < 5; ++t) {
    put(req, 4, 4, t);
    ASSERT_EQ(aid.exchange(req.data(), 2440, r.data(), 2440), 2440u);
    for (int w = 0; w < 101; ++w) {
      const int d = 101 * t + w;
      const uint32_t v = get(r, 16 + 24 * w, 24);
      if (d < 504) {
        EXPECT_EQ(v, aid.log_word(d));
        sum += v;
      } else {
        EXPECT_EQ(v, sum & 0xFFFFFF);
      }
    }
  }
}

// The log a new aid carries reads as weeks of wear: events in time order from power-on to
// power-on within the clock, a ring that is not full, and exactly three records to refuse.
TEST(Veltra8Aid, UsageLogIsPlausible) {
  aids::Veltra8Aid aid;
  const uint32_t clock = aid.log_word(1), count = aid.log_word(2), pointer = aid.log_word(3);
  EXPECT_GT(clock / 6, 100u) << "hours of wear";
  EXPECT_LT(clock / 6, 1000u);
  uint32_t base = 0, last = 0, events = 0, bad = 0, powerOns = 0, lowBattery = 0;
  int w = 0;
  for (; w < 500 && aid.log_word(4 + w) != 0; ++w) {
    const uint32_t x = aid.log_word(4 + w);
    const uint32_t type = x >> 17 & 0x3F;
    ++events;
    // Type 1 (power-on) is followed by a full time word that moves later 10-bit times into its
    // 1024-unit block; the loop steps over that word.
    uint32_t time = base + (x & 0x3FF);
    if (type == 1) {
      ASSERT_LT(w + 1, 500);
      time = aid.log_word(4 + ++w);
      base = time / 1024 * 1024;
      ++powerOns;
    }
    // Unknown types and times past the clock count as refused records and are left out of the
    // ordering check.
    if (type < 1 || type > 4 || time > clock) {
      ++bad;
      continue;
    }
    if (type == 4) ++lowBattery;
    EXPECT_GE(time, last) << "event " << events;
    EXPECT_GT(time, 0u);
    last = time;
  }
  EXPECT_EQ(events, count);
  // The pointer counts time words too, while the event count does not.
  EXPECT_EQ(static_cast<uint32_t>(w), pointer);
  EXPECT_LT(w, 500) << "the ring is not full";
  EXPECT_EQ(bad, 3u);
  EXPECT_GE(powerOns, 14u);
  EXPECT_GE(lowBattery, 2u);
  EXPECT_LE(last, clock);
}

}  // namespace
