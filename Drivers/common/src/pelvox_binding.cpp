// The table of the linked Pelvox bridge. While the bridge is not part of the build, the
// table answers as a bridge without a NOAHlink server.
#include "drivers_common/noahlink.h"

#if defined(DRIVERS_COMMON_HAVE_PELVOX)
#include "pelvox/pelvox.h"
#endif

namespace dcommon {

namespace {
#if defined(DRIVERS_COMMON_HAVE_PELVOX)
int32_t p_init(int32_t mode) { return static_cast<int32_t>(nl_init(mode)); }
int32_t p_close() { return static_cast<int32_t>(nl_close()); }
int32_t p_is_initialized() { return static_cast<int32_t>(nl_is_initialized()); }
int32_t p_readwrite(int32_t side, int32_t nbits, const uint8_t* write, uint8_t* read,
                    int32_t* bits_out) {
  return static_cast<int32_t>(nl_readwrite(side, nbits, write, read, bits_out));
}
#else
int32_t p_init(int32_t) { return 256; }
int32_t p_close() { return 2; }
int32_t p_is_initialized() { return 2; }
int32_t p_readwrite(int32_t, int32_t, const uint8_t*, uint8_t*, int32_t*) { return 2; }
#endif
const PelvoxApi kPelvox = {p_init, p_close, p_is_initialized, p_readwrite};
}  // namespace

const PelvoxApi* pelvox_api() { return &kPelvox; }

}  // namespace dcommon
