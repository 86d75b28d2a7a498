// The bridge's worker: one thread that owns both ThreeWire objects and runs every request
// handed to it, one at a time, in the order given.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "com/base.h"
#include "wirelace/threewire.h"

namespace pelvox {

// Name of the worker thread (what /proc shows as its comm).
constexpr char kWorkerThreadName[] = "pelvox-worker";

// One request and its own completion. The worker writes only into the request, never into
// the caller's buffers, so a caller that gave up is never written to.
struct Request {
  enum Kind { Open, Close, ReadWrite, Event } kind = ReadWrite;
  int32_t mode = 0;
  int32_t side = 0;
  int32_t bits = 0;
  std::vector<uint8_t> write;
  std::vector<uint8_t> read;  // reply bytes, at most (bits + 7) / 8
  int32_t reply_bits = 0;
  int32_t event = 0;          // Event: DISPID and its integer arguments
  int32_t args[3] = {0, 0, 0};

  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  bool abandoned = false;
  int32_t result = 0xffff;
};

class EventSink;

class Worker : public std::enable_shared_from_this<Worker> {
 public:
  static std::shared_ptr<Worker> start();
  ~Worker();

  // Hands a request to the worker and waits for it at most `limit_ms`. 0xffff when the
  // worker is gone or the time is up (the request is then abandoned).
  int32_t call(const std::shared_ptr<Request>& request, int64_t limit_ms);
  // Hands a request over without waiting (events). False when the worker has stopped.
  bool post(std::shared_ptr<Request> request);
  // Ends the thread after a Close request: joins it, or lets it go if it hangs.
  void finish(int64_t limit_ms);

  static bool on_worker_thread();

 private:
  Worker() = default;
  void loop();
  int32_t run(Request& request);
  int32_t open_all(int32_t mode);
  int32_t open_side(int32_t side, int32_t reuse, int32_t mode,
                    com::Ptr<wirelace::IThreeWire>& object);
  int32_t setup_side(wirelace::IThreeWire* object, int32_t mode);
  int32_t close_all();
  int32_t readwrite(Request& request);
  void deliver(const Request& event);

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Request>> queue_;
  bool stopped_ = false;   // no more requests are taken
  bool finished_ = false;  // the thread has left its loop
  std::thread thread_;

  // Owned by the worker thread.
  com::Ptr<wirelace::IThreeWire> left_;
  com::Ptr<wirelace::IThreeWire> right_;
  uint8_t handle_ = 0;
  int32_t start_address_ = 0;
  int32_t entry_offset_ = 0;
  com::Ptr<EventSink> sink_;
  uint32_t sink_cookie_ = 0;
};

}  // namespace pelvox
