// The exported bridge calls: argument checks, the open flag, and requests to the worker.
#include "pelvox/pelvox.h"

#include <cstring>

#include "callbacks.h"
#include "worker.h"

namespace pelvox {

// One set of callbacks for the process, built on first use and read by the worker whenever it
// delivers an event.
Callbacks& callbacks() {
  static Callbacks c;
  return c;
}

namespace {

// Time limits of a request: generous, so only a NOAHlink that stopped answering hits them.
constexpr int64_t kOpenLimitMs = 60000;
constexpr int64_t kCloseLimitMs = 30000;
constexpr int64_t kExchangeLimitMs = 20000;

std::mutex g_life;                // serialises nl_init and nl_close
std::mutex g_worker_mutex;        // guards g_worker
std::shared_ptr<Worker> g_worker;
// Written only under g_life, after both sides have opened; nl_readwrite and nl_is_initialized read
// it without that lock.
std::atomic<bool> g_open{false};

std::shared_ptr<Worker> current_worker() {
  std::lock_guard lock(g_worker_mutex);
  return g_worker;
}

void set_worker(std::shared_ptr<Worker> w) {
  std::lock_guard lock(g_worker_mutex);
  g_worker = std::move(w);
}

// Closes both sides and ends the worker thread; the worker is gone afterwards in any case.
int32_t stop_worker(const std::shared_ptr<Worker>& worker) {
  auto request = std::make_shared<Request>();
  request->kind = Request::Close;
  int32_t result = worker->call(request, kCloseLimitMs);
  // After a timed-out close the worker gets no wait: finish checks once, then joins only if the
  // loop has already ended, else detaches.
  worker->finish(result == NL_FAILURE ? 0 : kCloseLimitMs);
  return result;
}

}  // namespace

}  // namespace pelvox

using namespace pelvox;

int32_t nl_init(int32_t mode) {
  if (Worker::on_worker_thread()) return NL_FAILURE;  // from a callback: would wait on itself
  std::lock_guard life(g_life);
  if (g_open) return NL_ALREADY_OPEN;
  if (mode != 0 && mode != 1) return NL_BAD_ARGUMENT;
  auto worker = Worker::start();
  if (!worker) return NL_FAILURE;
  auto request = std::make_shared<Request>();
  request->kind = Request::Open;
  request->mode = mode;
  int32_t result = worker->call(request, kOpenLimitMs);
  // stop_worker still ends the thread; its result is dropped so the caller learns why the open
  // failed.
  if (result != 0) {
    stop_worker(worker);
    return result;
  }
  set_worker(worker);
  g_open = true;
  return NL_OK;
}

int32_t nl_close(void) {
  if (Worker::on_worker_thread()) return NL_FAILURE;
  std::lock_guard life(g_life);
  if (!g_open) return NL_NOT_OPEN;
  // Cleared before the worker is taken away, so new exchanges fail with NL_NOT_OPEN instead of
  // queueing behind the close.
  g_open = false;
  auto worker = current_worker();
  set_worker(nullptr);
  if (!worker) return NL_OK;
  return stop_worker(worker);
}

int32_t nl_is_initialized(void) { return g_open ? NL_OK : NL_NOT_OPEN; }

int32_t nl_readwrite(int32_t side, int32_t bits, const uint8_t* write, uint8_t* read,
                     int32_t* bitsOut) {
  if (!g_open) return NL_NOT_OPEN;
  if (side != 0 && side != 1) return NL_BAD_ARGUMENT;
  if (bits <= 0 || !write || !read) return NL_BAD_ARGUMENT;
  // A callback runs on the worker thread and would wait for a request only that thread can run.
  if (Worker::on_worker_thread()) return NL_FAILURE;
  auto worker = current_worker();
  if (!worker) return NL_NOT_OPEN;
  // Bytes rounded up: 176 bits give 22, 9 bits give 2.
  const size_t nbytes = (size_t(bits) + 7) / 8;
  auto request = std::make_shared<Request>();
  request->kind = Request::ReadWrite;
  request->side = side;
  request->bits = bits;
  request->write.assign(write, write + nbytes);
  // On a time-out the request is marked abandoned and NL_FAILURE returns, but the worker may still
  // finish it, so the buffers are touched only under the request's lock.
  int32_t result = worker->call(request, kExchangeLimitMs);
  std::lock_guard lock(request->mutex);
  if (!request->done) return result;  // gave up: nothing is copied
  // Never more than nbytes; a shorter reply leaves the rest of `read` as it was.
  if (!request->read.empty()) std::memcpy(read, request->read.data(), std::min(request->read.size(), nbytes));
  // Only the three results that come from a parsed reply give a bit count; other failures leave
  // *bitsOut untouched.
  if (bitsOut && (result == NL_OK || result == NL_READ_ERROR || result == NL_ALIVE_FAILED))
    *bitsOut = request->reply_bits;
  return result;
}

nl_SystemErrorCallback nl_setSystemErrorCallback(nl_SystemErrorCallback cb) {
  callbacks().system_error = cb;
  return cb;
}
nl_BatteryStatusCallback nl_setBatteryStatusCallback(nl_BatteryStatusCallback cb) {
  callbacks().battery = cb;
  return cb;
}
nl_PowerOffCallback nl_setPowerOffCallback(nl_PowerOffCallback cb) {
  callbacks().power_off = cb;
  return cb;
}
nl_ChannelErrorCallback nl_setChannelErrorCallback(nl_ChannelErrorCallback cb) {
  callbacks().channel_error = cb;
  return cb;
}
