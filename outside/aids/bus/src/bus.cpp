/*
 * Emulates a bus with two sides, 0 and 1, each holding at most one virtual aid driven through a
 * VbusAidOps table, plus named boxes with string settings and step failures. All state sits in one
 * process-wide Bus under a recursive mutex. The first call through ready() configures it from
 * FADERON_VIRTUAL_AIDS, and vbus_configure or vbus_reset replace that configuration. Transfers are
 * turned into one byte per bit and pass through exchange_locked, which numbers frames per side,
 * applies scheduled faults and updates counters. A built-in test aid answers status and data
 * frames, plays scripted replies and records frames.
 */
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vbus/vbus.h"
#include "wire.h"

namespace {

// Upper bound in bits on a transfer and on each scripted test reply; longer frames are refused
// with a 0 result.
constexpr uint32_t kMaxBits = 4096;

struct AidType {
  VbusAidFactory factory = nullptr;
  const VbusAidOps* ops = nullptr;
};

// One side of the bus. Once set, self is owned and goes to ops->destroy on clear. frames keeps
// counting across attaches and is zeroed only by reset_state_locked, so scheduled faults keep
// their frame numbers when an aid is swapped.
struct Slot {
  void* self = nullptr;
  const VbusAidOps* ops = nullptr;
  uint64_t frames = 0;  // frames this side has seen (fault numbering)
};

// A one-shot fault for one frame of one side; word is read only for CorruptWord and type only for
// Swap.
struct Fault {
  enum Kind { NoReply, CorruptWord, Swap } kind;
  uint64_t frame;  // absolute frame number of the side
  uint32_t word = 0;
  std::string type;
};

// A failure code that vbus_box_step returns for one box/step pair.
struct StepFault {
  int32_t code;
  uint32_t remaining;  // 0: until cleared
};

// The mutex is recursive because attach_locked can load a module whose register hook calls
// vbus_register_aid_type, which locks again on the same thread. all_boxes overrides boxes,
// card_port -1 means none, and configured records that some configuration was applied, from the
// environment or from vbus_configure.
struct Bus {
  std::recursive_mutex mutex;
  std::map<std::string, AidType> types;
  Slot slots[2];
  int selected = 0;
  bool all_boxes = false;
  std::set<std::string> boxes;
  int card_port = -1;
  std::map<std::string, std::map<std::string, std::string>> box_settings;
  std::vector<Fault> faults[2];
  std::map<std::string, StepFault> step_faults;
  VbusCounters counters{};
  bool configured = false;
};

Bus& bus() {
  static Bus* b = new Bus();  // lives for the whole process (stand-ins may call late)
  return *b;
}

// Calls destroy only when the ops supply one, then empties the slot; frames is left as it was.
void clear_slot(Slot& s) {
  if (s.self != nullptr && s.ops != nullptr && s.ops->destroy != nullptr) s.ops->destroy(s.self);
  s.self = nullptr;
  s.ops = nullptr;
}

// Asks dladdr which file holds vbus_attach, resolves it with realpath and returns its directory
// with a trailing slash, so /opt/x/libvbus.so gives /opt/x/. Any failure gives an empty string,
// which load_module refuses.
std::string module_folder() {
  Dl_info info{};
  std::string p;
  if (dladdr(reinterpret_cast<void*>(&vbus_attach), &info) != 0 && info.dli_fname != nullptr) {
    if (char* real = realpath(info.dli_fname, nullptr); real != nullptr) {
      p = real;
      std::free(real);
    }
  }
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// Accepts 1 to 64 letters, digits, '_' or '-', so a name holds no '/' or '.' and the built path
// stays in the module folder; ../../evil is refused.
bool valid_type_name(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// Loads libvirtual_aid_<name>.so from the bus's folder and lets it register.
bool load_module(const std::string& name) {
  if (!valid_type_name(name)) return false;
  const std::string folder = module_folder();
  // A relative folder would be resolved against the working directory, so only an absolute one is
  // used.
  if (folder.empty() || folder[0] != '/') return false;
  const std::string path = folder + "libvirtual_aid_" + name + ".so";
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return false;
  auto reg = reinterpret_cast<int (*)()>(dlsym(h, "vbus_aid_module_register"));
  if (reg == nullptr) return false;  // kept loaded: harmless
  // The hook is expected to register types itself; its return value is ignored, so attach_locked
  // looks the name up again.
  reg();
  return true;
}

// Builds the new aid first and only then destroys the side's old one, so an unknown type or a null
// factory result leaves the side unchanged. Returns 0 or -1.
int attach_locked(Bus& b, int side, const std::string& name) {
  auto it = b.types.find(name);
  if (it == b.types.end()) {
    if (!load_module(name)) return -1;
    it = b.types.find(name);
    if (it == b.types.end()) return -1;
  }
  void* self = it->second.factory(side);
  if (self == nullptr) return -1;
  clear_slot(b.slots[side]);
  b.slots[side].self = self;
  b.slots[side].ops = it->second.ops;
  return 0;
}

std::string trim(const std::string& s) {
  size_t a = 0, e = s.size();
  while (a < e && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (e > a && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(a, e - a);
}

// Clears everything except the registered types and the configured flag: aids destroyed, frame
// numbers and counters zeroed, side 0 selected, no boxes, no faults.
void reset_state_locked(Bus& b) {
  clear_slot(b.slots[0]);
  clear_slot(b.slots[1]);
  b.slots[0].frames = b.slots[1].frames = 0;
  b.selected = 0;
  b.all_boxes = false;
  b.boxes.clear();
  b.card_port = -1;
  b.box_settings.clear();
  b.faults[0].clear();
  b.faults[1].clear();
  b.step_faults.clear();
  b.counters = {};
}

// Sets the bus from a FADERON_VIRTUAL_AIDS text; on failure *why names the item at fault.
int configure_locked(Bus& b, const char* spec, std::string* why = nullptr) {
  // The state is cleared and marked configured before parsing, so a failed text leaves no older
  // setting behind and the environment is not read again at first use.
  reset_state_locked(b);
  b.configured = true;
  // A null or blank text is a valid empty configuration: no aids and, since all_boxes was reset,
  // no boxes.
  if (spec == nullptr || trim(spec).empty()) return 0;
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return -1;
  };
  static const std::set<std::string> kBoxes = {VBUS_BOX_HIPRO,     VBUS_BOX_CARD,
                                                VBUS_BOX_EMINITEC,  VBUS_BOX_NOAHLINK,
                                                VBUS_BOX_EXTENSION, VBUS_BOX_TAVIX};
  std::string left, right;
  bool boxes_given = false;
  std::set<std::string> boxes;
  std::set<std::string> keys;
  bool all = false;
  int card_port = -1;
  std::stringstream items(spec);
  std::string item;
  // Items are split on ';', then at the first '='. 'boxes=hipro,noahlink; cardport=4' gives two
  // items; empty items from doubled or trailing ';' are skipped.
  while (std::getline(items, item, ';')) {
    item = trim(item);
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    if (eq == std::string::npos) return fail(item + ": not a key=value item");
    const std::string key = trim(item.substr(0, eq));
    const std::string value = trim(item.substr(eq + 1));
    // A repeated key fails even when both values agree; the message names the second occurrence.
    if (!keys.insert(key).second) return fail(item + ": the key " + key + " is given twice");
    if (key == "left") {
      left = value;
    } else if (key == "right") {
      right = value;
    } else if (key == "boxes") {
      boxes_given = true;
      std::stringstream list(value);
      std::string box;
      while (std::getline(list, box, ',')) {
        box = trim(box);
        // 'all' turns on every box, 'none' and empty entries add nothing, and any other entry must
        // be one of kBoxes.
        if (box == "all") all = true;
        else if (box == "none" || box.empty()) continue;
        else if (kBoxes.count(box) == 0) return fail(item + ": unknown box " + box);
        else boxes.insert(box);
      }
    } else if (key == "cardport") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      // The whole value must parse as a decimal in 1..255: '4' gives 4, while '4x', '0', '-3' and
      // '' fail.
      if (end == value.c_str() || *end != '\0' || port <= 0 || port > 255)
        return fail(item + ": the card port must be a number from 1 to 255");
      card_port = static_cast<int>(port);
    } else {
      return fail(item + ": unknown key " + key);
    }
  }
  // Without a boxes key every box is present; with one, only the listed boxes unless 'all' was
  // given, so 'boxes=none' means no box.
  b.all_boxes = !boxes_given || all;
  b.boxes = boxes;
  b.card_port = card_port;
  // Left is attached before right. If right fails, left is already attached and both callers reset
  // the state to drop it.
  if (!left.empty() && attach_locked(b, 0, left) != 0) return fail("left=" + left + ": unknown aid " + left);
  if (!right.empty() && attach_locked(b, 1, right) != 0)
    return fail("right=" + right + ": unknown aid " + right);
  return 0;
}

// Sets the bus from FADERON_VIRTUAL_AIDS; a text it cannot use attaches nothing and is named
// on standard error with the item at fault.
void configure_from_environment_locked(Bus& b) {
  std::string why;
  if (configure_locked(b, std::getenv("FADERON_VIRTUAL_AIDS"), &why) != 0) {
    // Resetting again destroys any aid attached before the failing item, so the text takes effect
    // whole or not at all.
    reset_state_locked(b);
    std::fprintf(stderr, "FADERON_VIRTUAL_AIDS: %s; no virtual aid or box\n", why.c_str());
  }
}

// Reads FADERON_VIRTUAL_AIDS once, under the lock, so that threads meeting the bus for the
// first time together configure it once. A text that cannot be used attaches nothing.
Bus& ready() {
  Bus& b = bus();
  std::lock_guard lock(b.mutex);
  if (!b.configured) {
    configure_from_environment_locked(b);
  }
  return b;
}

// One exchange on bit arrays; the lock is held.
uint32_t exchange_locked(Bus& b, int side, const uint8_t* frame_bits, uint32_t nbits,
                         uint8_t* reply_bits, uint32_t reply_cap) {
  // A negative side means the selected side. Any other value outside 0 and 1 gives an empty reply
  // without counting a frame.
  if (side < 0) side = b.selected;
  if (side != 0 && side != 1) return 0;
  Slot& s = b.slots[side];
  // n is the frame's number taken before the increment, so a fault scheduled with n=0 hits the
  // very next frame. The number advances even when no aid is attached.
  const uint64_t n = s.frames++;
  b.counters.frames += 1;
  b.counters.bits_out += nbits;
  bool no_reply = false;
  std::vector<uint32_t> corrupt;
  auto& faults = b.faults[side];
  // Every fault for this frame is applied and removed; others stay. A Swap attaches the new type
  // before the exchange, so the new aid answers this frame.
  for (auto it = faults.begin(); it != faults.end();) {
    if (it->frame != n) {
      ++it;
      continue;
    }
    if (it->kind == Fault::NoReply) no_reply = true;
    else if (it->kind == Fault::CorruptWord) corrupt.push_back(it->word);
    else attach_locked(b, side, it->type);
    it = faults.erase(it);
  }
  // Zeroing first means a missing, silent or short aid leaves zeros past got.
  std::memset(reply_bits, 0, reply_cap);
  uint32_t got = 0;
  if (!no_reply && s.self != nullptr && s.ops != nullptr && s.ops->exchange != nullptr)
    got = std::min(s.ops->exchange(s.self, frame_bits, nbits, reply_bits, reply_cap), reply_cap);
  // Word w covers reply bits 16+16w to 31+16w after the 16-bit head, so word 3 flips bits 64..79.
  // Bits at or past got stay as they are.
  for (uint32_t w : corrupt) {
    for (uint32_t i = 16 + 16 * w; i < 32 + 16 * w && i < got; ++i)
      reply_bits[i] = static_cast<uint8_t>(reply_bits[i] ^ 1u);
  }
  // Counts every empty reply, whether from a fault, no aid, or an aid that returned 0.
  if (got == 0) b.counters.no_reply += 1;
  b.counters.bits_in += got;
  return got;
}

// The built-in test aid. marker and marker_bits form the status head, words answer data frames,
// and scripted replies are used first, in order.
struct TestAid {
  uint8_t marker;
  uint32_t marker_bits;
  std::vector<uint16_t> words;
  std::deque<std::vector<uint8_t>> scripted;
  std::vector<std::vector<uint8_t>> frames;  // the first kKeptFrames frames
  uint32_t frame_count = 0;
};
constexpr size_t kKeptFrames = 4096;

uint32_t test_aid_exchange(void* self, const uint8_t* frame, uint32_t nbits, uint8_t* reply,
                           uint32_t cap) {
  auto* a = static_cast<TestAid*>(self);
  if (a->frames.size() < kKeptFrames) a->frames.emplace_back(frame, frame + nbits);
  a->frame_count += 1;
  // Every reply is as long as the frame, capped by cap, including scripted ones; a shorter
  // scripted reply leaves the rest zero.
  const uint32_t n = std::min(nbits, cap);
  std::memset(reply, 0, n);
  if (!a->scripted.empty()) {
    const std::vector<uint8_t> r = std::move(a->scripted.front());
    a->scripted.pop_front();
    std::memcpy(reply, r.data(), std::min<size_t>(r.size(), n));
    return n;
  }
  // Frames under 16 bits get an all-zero reply of their own length.
  if (n < 16) return n;
  vbus_status_head(reply, a->marker, a->marker_bits);
  // A frame whose first 16 bits are all zero is a status request and gets only the head; any set
  // bit there asks for the words too.
  bool status_request = true;
  for (uint32_t i = 0; i < 16 && i < nbits; ++i)
    if (frame[i] != 0) status_request = false;
  if (status_request) return n;
  // Word k fills bits 16+16k onward, least significant bit first, cut off at n; an 80-bit reply
  // holds the head and words 0..3.
  for (size_t k = 0; k < a->words.size(); ++k)
    for (uint32_t j = 0; j < 16; ++j) {
      const size_t i = 16 + 16 * k + j;
      if (i < n) reply[i] = static_cast<uint8_t>((a->words[k] >> j) & 1u);
    }
  return n;
}

void test_aid_destroy(void* self) { delete static_cast<TestAid*>(self); }

const VbusAidOps kTestAidOps = {test_aid_exchange, test_aid_destroy};

// Finds the test aid by comparing the ops pointer, so the vbus_test_aid_* calls do nothing on
// another aid or an empty side.
TestAid* test_aid(Bus& b, int side) {
  if (side != 0 && side != 1) return nullptr;
  if (b.slots[side].ops != &kTestAidOps) return nullptr;
  return static_cast<TestAid*>(b.slots[side].self);
}

}  // namespace

// Adds or replaces a named type. It uses bus() rather than ready(), so registering does not read
// FADERON_VIRTUAL_AIDS, and a module's hook may call it while the lock is held.
int vbus_register_aid_type(const char* name, VbusAidFactory factory, const VbusAidOps* ops) {
  if (name == nullptr || factory == nullptr || ops == nullptr) return -1;
  Bus& b = bus();
  std::lock_guard lock(b.mutex);
  b.types[name] = AidType{factory, ops};
  return 0;
}

int vbus_attach(int side, const char* type_name) {
  if ((side != 0 && side != 1) || type_name == nullptr) return -1;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  return attach_locked(b, side, type_name);
}

// Takes ownership of self, which goes to ops->destroy when the side is detached, replaced or
// reset.
int vbus_attach_object(int side, void* self, const VbusAidOps* ops) {
  if ((side != 0 && side != 1) || self == nullptr || ops == nullptr) return -1;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  clear_slot(b.slots[side]);
  b.slots[side].self = self;
  b.slots[side].ops = ops;
  return 0;
}

void vbus_detach(int side) {
  if (side != 0 && side != 1) return;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  clear_slot(b.slots[side]);
}

int vbus_aid_present(int side) {
  if (side != 0 && side != 1) return 0;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  return b.slots[side].self != nullptr ? 1 : 0;
}

// Applies a text without the environment. Because configured is set, first use later no longer
// reads FADERON_VIRTUAL_AIDS. A failing text leaves nothing attached and returns -1 with no
// message.
int vbus_configure(const char* spec) {
  Bus& b = bus();
  std::lock_guard lock(b.mutex);
  const int rc = configure_locked(b, spec);
  if (rc != 0) reset_state_locked(b);
  return rc;
}

// Discards all state and reads FADERON_VIRTUAL_AIDS again, reporting an unusable text on standard
// error.
void vbus_reset(void) {
  Bus& b = bus();
  std::lock_guard lock(b.mutex);
  configure_from_environment_locked(b);
}

int vbus_box_present(const char* box) {
  if (box == nullptr) return 0;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  return b.all_boxes || b.boxes.count(box) != 0 ? 1 : 0;
}

// A null value removes the key. Any box name is accepted, and settings last until the next
// configuration.
void vbus_box_set(const char* box, const char* key, const char* value) {
  if (box == nullptr || key == nullptr) return;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  if (value == nullptr) b.box_settings[box].erase(key);
  else b.box_settings[box][key] = value;
}

// Returns 1 when the key exists, copying at most cap-1 characters plus a terminator. out is
// emptied first, so a miss reads as an empty string.
int vbus_box_get(const char* box, const char* key, char* out, size_t cap) {
  if (out != nullptr && cap > 0) out[0] = '\0';
  if (box == nullptr || key == nullptr) return 0;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  auto bi = b.box_settings.find(box);
  if (bi == b.box_settings.end()) return 0;
  auto ki = bi->second.find(key);
  if (ki == bi->second.end()) return 0;
  if (out != nullptr && cap > 0) {
    const size_t n = std::min(cap - 1, ki->second.size());
    std::memcpy(out, ki->second.data(), n);
    out[n] = '\0';
  }
  return 1;
}

// Answers only for the one hardware id compared below, while the card box is present and a port is
// configured; port 4 gives "Programmer Card (COM4)".
int vbus_device_friendly_name(const char* hardware_id, char* out, size_t cap) {
  if (out != nullptr && cap > 0) out[0] = '\0';
  if (hardware_id == nullptr) return 0;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  const bool card = b.all_boxes || b.boxes.count(VBUS_BOX_CARD) != 0;
  if (!card || b.card_port <= 0) return 0;
  if (std::strcmp(hardware_id, "PCMCIA\\Micro-Tech_Hearing_Instruments-Programmer_Card-3A2E") != 0)
    return 0;
  const std::string name = "Programmer Card (COM" + std::to_string(b.card_port) + ")";
  if (out != nullptr && cap > 0) {
    const size_t n = std::min(cap - 1, name.size());
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
  }
  return 1;
}

// Stored unchecked; exchanges on side -1 with a selection other than 0 or 1 return nothing.
void vbus_select_side(int side) {
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  b.selected = side;
}

int vbus_selected_side(void) {
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  return b.selected;
}

// The aid may reply at most nbits bits. The result is cut to what fits in reply_cap bytes, so a
// 16-bit reply into one byte returns 8. Only the exchange runs under the lock.
uint32_t vbus_transfer_packed(int side, uint32_t nbits, int order, const uint8_t* frame,
                              uint8_t* reply, size_t reply_cap) {
  if (reply != nullptr && reply_cap > 0) std::memset(reply, 0, reply_cap);
  if (frame == nullptr || reply == nullptr || nbits == 0 || nbits > kMaxBits) return 0;
  std::vector<uint8_t> fbits(nbits), rbits(nbits);
  vbus_wire::unpack(order, frame, nbits, fbits.data());
  Bus& b = ready();
  uint32_t got;
  {
    std::lock_guard lock(b.mutex);
    got = exchange_locked(b, side, fbits.data(), nbits, rbits.data(), nbits);
  }
  const uint32_t fit = static_cast<uint32_t>(std::min<size_t>(got, reply_cap * 8));
  std::vector<uint8_t> packed((fit + 7) / 8);
  vbus_wire::pack(order, rbits.data(), fit, packed.data());
  if (!packed.empty()) std::memcpy(reply, packed.data(), packed.size());
  return fit;
}

// Any nonzero input byte counts as 1, and reply_cap counts bits here, not bytes.
uint32_t vbus_transfer_bits(int side, uint32_t nbits, const uint8_t* frame_bits,
                            uint8_t* reply_bits, size_t reply_cap) {
  if (reply_bits != nullptr && reply_cap > 0) std::memset(reply_bits, 0, reply_cap);
  if (frame_bits == nullptr || reply_bits == nullptr || nbits == 0 || nbits > kMaxBits) return 0;
  std::vector<uint8_t> fbits(nbits), rbits(nbits);
  for (uint32_t i = 0; i < nbits; ++i) fbits[i] = frame_bits[i] != 0 ? 1 : 0;
  Bus& b = ready();
  uint32_t got;
  {
    std::lock_guard lock(b.mutex);
    got = exchange_locked(b, side, fbits.data(), nbits, rbits.data(), nbits);
  }
  const uint32_t fit = static_cast<uint32_t>(std::min<size_t>(got, reply_cap));
  if (fit > 0) std::memcpy(reply_bits, rbits.data(), fit);
  return fit;
}

// A count of 0 returns the code on every call until cleared. Otherwise each call uses one, and the
// entry goes at 0: count 2 returns the code twice, then 0.
int32_t vbus_box_step(const char* box, const char* step) {
  if (box == nullptr || step == nullptr) return 0;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  auto it = b.step_faults.find(std::string(box) + "/" + step);
  if (it == b.step_faults.end()) return 0;
  const int32_t code = it->second.code;
  if (it->second.remaining > 0 && --it->second.remaining == 0) b.step_faults.erase(it);
  return code;
}

void vbus_counters(VbusCounters* out) {
  if (out == nullptr) return;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  *out = b.counters;
}

void vbus_reset_counters(void) {
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  b.counters = {};
}

// n counts from the side's next frame: with 5 frames already seen, n=1 targets frame 6, the second
// from now.
void vbus_fault_no_reply(int side, uint32_t n) {
  if (side != 0 && side != 1) return;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  b.faults[side].push_back({Fault::NoReply, b.slots[side].frames + n, 0, {}});
}

void vbus_fault_corrupt_word(int side, uint32_t n, uint32_t word) {
  if (side != 0 && side != 1) return;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  b.faults[side].push_back({Fault::CorruptWord, b.slots[side].frames + n, word, {}});
}

// The type is resolved only when the frame comes; if it cannot be attached then, the current aid
// stays and answers.
void vbus_fault_swap_aid(int side, uint32_t n, const char* type_name) {
  if ((side != 0 && side != 1) || type_name == nullptr) return;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  b.faults[side].push_back({Fault::Swap, b.slots[side].frames + n, 0, type_name});
}

// A later call for the same pair replaces the earlier code and count.
void vbus_fail_box_step(const char* box, const char* step, int32_t code, uint32_t count) {
  if (box == nullptr || step == nullptr) return;
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  b.step_faults[std::string(box) + "/" + step] = StepFault{code, count};
}

void vbus_clear_faults(void) {
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  b.faults[0].clear();
  b.faults[1].clear();
  b.step_faults.clear();
}

// Writes the fixed 8-bit head, then the low marker_bits bits of marker, least significant first,
// capped at 8. It returns the bits written, 16 for an 8-bit marker, and bits must hold that many
// bytes.
uint32_t vbus_status_head(uint8_t* bits, uint32_t marker, uint32_t marker_bits) {
  static const uint8_t head[8] = {1, 1, 0, 1, 0, 0, 0, 1};
  std::memcpy(bits, head, 8);
  if (marker_bits > 8) marker_bits = 8;
  for (uint32_t i = 0; i < marker_bits; ++i) bits[8 + i] = static_cast<uint8_t>((marker >> i) & 1u);
  return 8 + marker_bits;
}

// Only the low 8 bits of marker are kept.
int vbus_attach_test_aid(int side, uint32_t marker, uint32_t marker_bits) {
  if (side != 0 && side != 1) return -1;
  auto* a = new TestAid{static_cast<uint8_t>(marker), marker_bits, {}, {}, {}, 0};
  return vbus_attach_object(side, a, &kTestAidOps);
}

void vbus_test_aid_set_words(int side, const uint16_t* words, uint32_t count) {
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  TestAid* a = test_aid(b, side);
  if (a == nullptr) return;
  // At most 152 words are kept; the rest are dropped.
  count = std::min<uint32_t>(count, 152);
  a->words.assign(words, words + count);
}

void vbus_test_aid_push_reply(int side, const uint8_t* bits, uint32_t nbits) {
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  TestAid* a = test_aid(b, side);
  if (a == nullptr || bits == nullptr) return;
  a->scripted.emplace_back(bits, bits + std::min(nbits, kMaxBits));
}

uint32_t vbus_test_aid_frame_count(int side) {
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  TestAid* a = test_aid(b, side);
  return a == nullptr ? 0 : a->frame_count;
}

// Copies up to cap bits and returns the frame's full length, so a short buffer shows. Frames past
// the first kKeptFrames are counted but not stored and read as 0.
uint32_t vbus_test_aid_frame(int side, uint32_t index, uint8_t* bits, size_t cap) {
  Bus& b = ready();
  std::lock_guard lock(b.mutex);
  TestAid* a = test_aid(b, side);
  if (a == nullptr || index >= a->frames.size()) return 0;
  const auto& f = a->frames[index];
  if (bits != nullptr) std::memcpy(bits, f.data(), std::min(cap, f.size()));
  return static_cast<uint32_t>(f.size());
}
