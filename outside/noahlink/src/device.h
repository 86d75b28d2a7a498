// The NOAHlink stand-in's process-wide state: the box itself (log-in, loaded code),
// the route of frames to the aids, injected failures, the call log and the event thread.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "noahlink/standin.h"

namespace noahlink {

class GeneralObject;

struct PendingEvent {
  int32_t dispid;
  int32_t a = 0, b = 0, c = 0;
  std::string text;
};

class Device {
 public:
  static Device& get();

  // Box state (under mutex()).
  std::mutex& mutex() { return mutex_; }
  uint8_t handle = 0;          // 0: nobody logged in
  int logins = 0;
  bool code_loaded = false;    // P code loaded by a log-in

  void log(std::string line);
  int32_t failure(int slot);   // injected failure of a slot, or 0

  // One frame to the aid on `side`: the input buffer the box reports.
  std::vector<uint8_t> exchange(int32_t side, int32_t bits, const uint8_t* frame, uint32_t bytes);

  // Objects that receive events.
  void add_object(GeneralObject* object);
  // Drops one reference of `object` under the lock; the references left (0: the last one
  // went, and the object no longer receives events).
  uint32_t release_object(GeneralObject* object, std::atomic<uint32_t>& refs);

  void raise(PendingEvent event);
  int32_t wait_events(int32_t timeout_ms);
  bool on_event_thread() const { return std::this_thread::get_id() == event_thread_id_; }

  // Control.
  void reset();
  void set_responder(noahlink_responder r, void* ctx);
  void set_failure(int slot, int32_t hr, int32_t successes = 0);
  int32_t log_count();
  int32_t log_line(int32_t index, char* buffer, int32_t capacity);
  int32_t objects();

 private:
  Device() = default;
  void event_loop();

  std::mutex mutex_;
  struct Failure { int32_t hr; int32_t successes; };
  std::map<int, Failure> failures_;
  std::vector<std::string> log_;
  noahlink_responder responder_ = nullptr;
  void* responder_ctx_ = nullptr;
  std::set<GeneralObject*> objects_;

  std::mutex event_mutex_;
  std::condition_variable event_cv_;
  std::deque<PendingEvent> events_;
  bool delivering_ = false;
  bool thread_started_ = false;
  std::thread::id event_thread_id_;
};

}  // namespace noahlink
