#include "bridge.h"

#include <algorithm>
#include <cstring>

#include "pelvox/pelvox.h"

namespace pelvox {

Bridge& process_bridge() {
  // Never destroyed: callers close the bridge before the library goes away.
  static Bridge* bridge = new Bridge();
  return *bridge;
}

Bridge::~Bridge() {
  if (open_) close();
}

std::shared_ptr<Worker> Bridge::worker() {
  std::lock_guard lock(worker_mutex_);
  return worker_;
}

void Bridge::set_worker(std::shared_ptr<Worker> w) {
  std::lock_guard lock(worker_mutex_);
  worker_ = std::move(w);
}

// Closes both sides and ends the worker thread; the worker is gone afterwards in any case.
int32_t Bridge::stop_worker(const std::shared_ptr<Worker>& worker) {
  auto request = std::make_shared<Request>();
  request->kind = Request::Close;
  int32_t result = worker->call(request, limits_.close_ms);
  worker->finish(result == NL_FAILURE ? 0 : limits_.close_ms);
  return result;
}

int32_t Bridge::init(int32_t mode) {
  if (Worker::on_worker_thread()) return NL_FAILURE;  // from a callback: would wait on itself
  std::lock_guard life(life_);
  if (open_) return NL_ALREADY_OPEN;
  if (mode != 0 && mode != 1) return NL_BAD_ARGUMENT;
  auto w = Worker::start();
  if (!w) return NL_FAILURE;
  auto request = std::make_shared<Request>();
  request->kind = Request::Open;
  request->mode = mode;
  int32_t result = w->call(request, limits_.open_ms);
  if (result != 0) {
    stop_worker(w);
    return result;
  }
  set_worker(w);
  open_ = true;
  return NL_OK;
}

int32_t Bridge::close() {
  if (Worker::on_worker_thread()) return NL_FAILURE;
  std::lock_guard life(life_);
  if (!open_) return NL_NOT_OPEN;
  open_ = false;
  auto w = worker();
  set_worker(nullptr);
  if (!w) return NL_OK;
  return stop_worker(w);
}

int32_t Bridge::is_initialized() const { return open_ ? NL_OK : NL_NOT_OPEN; }

int32_t Bridge::readwrite(int32_t side, int32_t bits, const uint8_t* write, uint8_t* read,
                          int32_t* bits_out) {
  if (!open_) return NL_NOT_OPEN;
  if (side != 0 && side != 1) return NL_BAD_ARGUMENT;
  if (bits <= 0 || !write || !read) return NL_BAD_ARGUMENT;
  if (Worker::on_worker_thread()) return NL_FAILURE;
  auto w = worker();
  if (!w) return NL_NOT_OPEN;
  const size_t nbytes = (size_t(bits) + 7) / 8;
  auto request = std::make_shared<Request>();
  request->kind = Request::ReadWrite;
  request->side = side;
  request->bits = bits;
  request->write.assign(write, write + nbytes);
  int32_t result = w->call(request, limits_.exchange_ms);
  // The worker wrote only into the request; copy out what it left, if it finished in time.
  std::lock_guard lock(request->mutex);
  if (!request->done) return result;
  if (!request->read.empty())
    std::memcpy(read, request->read.data(), std::min(request->read.size(), nbytes));
  if (bits_out && (result == NL_OK || result == NL_READ_ERROR || result == NL_ALIVE_FAILED))
    *bits_out = request->reply_bits;
  return result;
}

}  // namespace pelvox
