// The virtual three-wire bus: one per process, shared by every programming-box stand-in
// (HI-PRO, PCMCIA card, e-MiniTec, NOAHlink, extension library, Tavix box) and the virtual
// aids attached to it.
//
// An aid sits in a slot per side (0 left, 1 right). A stand-in hands the bus one frame and
// gets one reply; the bus unpacks and packs bits with its own code, counts frames and bits,
// and applies injected faults. Which aids are attached and which boxes exist is read from
// the environment variable FADERON_VIRTUAL_AIDS at first use (see vbus_configure).
//
// Every function is safe to call from any thread.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VBUS_API extern "C" __attribute__((visibility("default")))
#else
#define VBUS_API __attribute__((visibility("default")))
#endif

// Bit order of packed bytes: element 8k+j of a bit array goes into bit 7-j (MSB-first) or
// bit j (LSB-first) of byte k.
enum { VBUS_MSB_FIRST = 0, VBUS_LSB_FIRST = 1 };

// Box names used by the stand-ins.
#define VBUS_BOX_HIPRO "hipro"
#define VBUS_BOX_CARD "card"
#define VBUS_BOX_EMINITEC "emini"
#define VBUS_BOX_NOAHLINK "noahlink"
#define VBUS_BOX_EXTENSION "extension"
#define VBUS_BOX_TAVIX "tavix"

// ---- Aids -------------------------------------------------------------------------------

// What an aid implements. exchange() receives one frame as a bit array (one byte per bit,
// each 0 or 1, element 0 first on the wire) and writes its reply into reply_bits (room for
// reply_cap elements); it returns the number of reply bits (0 = no reply).
typedef struct VbusAidOps {
  uint32_t (*exchange)(void* self, const uint8_t* frame_bits, uint32_t nbits,
                       uint8_t* reply_bits, uint32_t reply_cap);
  // Frees the aid; called when it leaves its slot.
  void (*destroy)(void* self);
} VbusAidOps;

// Makes an aid of a registered type for a side; returns the aid's self pointer or null.
typedef void* (*VbusAidFactory)(int side);

// Registers an aid type under a name (platform folders register theirs, for example
// "veltra8"). A name registered again replaces the earlier factory. Returns 0.
VBUS_API int vbus_register_aid_type(const char* name, VbusAidFactory factory,
                                    const VbusAidOps* ops);

// Attaches a new aid of the named type to a side, replacing what was there. An unknown name
// is looked up as the module "libvirtual_aid_<name>.so" beside this library, whose exported
// function "vbus_aid_module_register" (int(void)) registers it. Returns 0, or -1 when the
// type cannot be found or made.
VBUS_API int vbus_attach(int side, const char* type_name);
// Attaches an aid object the caller made; the bus owns it from now on (ops->destroy).
VBUS_API int vbus_attach_object(int side, void* self, const VbusAidOps* ops);
// Empties a side's slot.
VBUS_API void vbus_detach(int side);
// 1 when an aid sits on the side, else 0.
VBUS_API int vbus_aid_present(int side);

// ---- Configuration ----------------------------------------------------------------------

// Configures the bus from a text of "key=value" items separated by ';' (the same syntax as
// FADERON_VIRTUAL_AIDS):
//   left=<aid type>        aid attached to the left side
//   right=<aid type>       aid attached to the right side
//   boxes=<b1>,<b2>,...    boxes that the stand-ins see (hipro, card, emini, noahlink,
//                          extension, tavix); "all" or absent: every box; "none": no box
//   cardport=<n>           the COM port under which the device search finds the card
// An empty or missing text means: no aid and no box (a stand-in then answers as the real
// thing does with nothing connected). Resets counters, faults and box settings first.
// Returns 0, or -1 for a malformed text (nothing attached then).
VBUS_API int vbus_configure(const char* spec);
// Forgets everything and reads FADERON_VIRTUAL_AIDS again.
VBUS_API void vbus_reset(void);

// 1 when the stand-in of that box sees a box, else 0.
VBUS_API int vbus_box_present(const char* box);
// Per-box settings kept for the stand-ins (for example "userid" and "firmware" of the
// HI-PRO box). vbus_box_get copies the value (terminated, truncated to cap) and returns 1,
// or returns 0 and writes "" when the key is not set.
VBUS_API void vbus_box_set(const char* box, const char* key, const char* value);
VBUS_API int vbus_box_get(const char* box, const char* key, char* out, size_t cap);

// Device search stand-in: the friendly name of the present device with that hardware id
// (for the card: "Programmer Card (COM<n>)" under the first card id when cardport is set).
// Returns 1 and the terminated name, or 0.
VBUS_API int vbus_device_friendly_name(const char* hardware_id, char* out, size_t cap);

// ---- Transfers (called by the stand-ins) -------------------------------------------------

// Side selected by the boxes that select one (HI-PRO, card, Tavix); 0 at reset.
VBUS_API void vbus_select_side(int side);
VBUS_API int vbus_selected_side(void);

// One exchange of nbits bits given as packed bytes in the given order; the reply is packed
// in the same order into reply (room for reply_cap bytes; bytes past the reply are zeroed).
// side -1 means the selected side. Returns the number of reply bits (0 = no reply).
VBUS_API uint32_t vbus_transfer_packed(int side, uint32_t nbits, int order,
                                       const uint8_t* frame, uint8_t* reply,
                                       size_t reply_cap);
// The same with bit arrays (one byte per bit) both ways.
VBUS_API uint32_t vbus_transfer_bits(int side, uint32_t nbits, const uint8_t* frame_bits,
                                     uint8_t* reply_bits, size_t reply_cap);

// A box step of a stand-in (for example "hipro", "ExecuteCommandSequence"). Returns 0 when
// the step may go on, or the code injected with vbus_fail_box_step.
VBUS_API int32_t vbus_box_step(const char* box, const char* step);

// ---- Counters -----------------------------------------------------------------------------

typedef struct VbusCounters {
  uint64_t frames;     // frames handed to the bus
  uint64_t bits_out;   // bits of those frames
  uint64_t bits_in;    // reply bits returned
  uint64_t no_reply;   // frames that got no reply
} VbusCounters;

VBUS_API void vbus_counters(VbusCounters* out);
VBUS_API void vbus_reset_counters(void);

// ---- Fault injection ----------------------------------------------------------------------

// The frame number n counts frames of that side from now: 0 is the next frame.
// No reply to frame n.
VBUS_API void vbus_fault_no_reply(int side, uint32_t n);
// Reply to frame n with payload word `word` (elements 16+16*word .. 31+16*word) inverted:
// a wrong checksum word when the test names the checksum's place.
VBUS_API void vbus_fault_corrupt_word(int side, uint32_t n, uint32_t word);
// Before frame n, a new aid of the named type is swapped into the side.
VBUS_API void vbus_fault_swap_aid(int side, uint32_t n, const char* type_name);
// The next `count` runs of the box step answer `code` (count 0: every run until cleared).
VBUS_API void vbus_fail_box_step(const char* box, const char* step, int32_t code,
                                 uint32_t count);
// Clears every pending fault.
VBUS_API void vbus_clear_faults(void);

// ---- Status reply and the scriptable test aid -----------------------------------------

// Writes the status head that aids put in front of their replies: status 3, acknowledgement
// bits 0,1,0,0,0,1 (so elements 0-7 are 1,1,0,1,0,0,0,1), then the marker over marker_bits
// elements (7 or 8), least significant bit first. Returns the number of elements written.
VBUS_API uint32_t vbus_status_head(uint8_t* bits, uint32_t marker, uint32_t marker_bits);

// The test aid answers every frame with a reply as long as the frame: the status head with
// its marker, then either the next scripted reply or its payload words (a frame whose first
// 16 elements are 0, the status request, gets the head and zeros). It records every frame.
VBUS_API int vbus_attach_test_aid(int side, uint32_t marker, uint32_t marker_bits);
// Payload words of the default reply (word k at elements 16+16k); up to 152 words.
VBUS_API void vbus_test_aid_set_words(int side, const uint16_t* words, uint32_t count);
// Queues one reply given as bits (used as is, nbits elements; shorter replies are padded
// with zeros to the frame's length).
VBUS_API void vbus_test_aid_push_reply(int side, const uint8_t* bits, uint32_t nbits);
// Frames received so far, and a copy of frame `index` (0 = first; the first 4096 frames are
// kept) as bits; returns its length in bits, 0 when there is no such frame.
VBUS_API uint32_t vbus_test_aid_frame_count(int side);
VBUS_API uint32_t vbus_test_aid_frame(int side, uint32_t index, uint8_t* bits, size_t cap);
