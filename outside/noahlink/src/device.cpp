#include "device.h"

#include <chrono>
#include <cstring>

#include "aid_route.h"
#include "general_object.h"

namespace noahlink {

// The object is leaked on purpose: a function-local static object would be destroyed at exit while
// the detached event thread may still be waiting on its condition variable.
Device& Device::get() {
  // Never destroyed: the event thread may outlive static destruction order.
  static Device* device = new Device();
  return *device;
}

void Device::log(std::string line) {
  std::lock_guard lock(mutex_);
  log_.push_back(std::move(line));
}

// Countdown per slot: after set_failure(slot, hr, 2) the first two calls return 0 and the third
// and every later one return hr. The entry stays until set_failure with hr 0 or reset() removes
// it.
int32_t Device::failure(int slot) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(slot);
  if (it == failures_.end()) return 0;
  if (it->second.successes > 0) {
    --it->second.successes;
    return 0;
  }
  return it->second.hr;
}

std::vector<uint8_t> Device::exchange(int32_t side, int32_t bits, const uint8_t* frame,
                                      uint32_t bytes) {
  // The responder is copied under the lock and called after it is released, so a responder may
  // itself call the control functions, which take mutex_, without deadlocking.
  noahlink_responder responder;
  void* ctx;
  {
    std::lock_guard lock(mutex_);
    responder = responder_;
    ctx = responder_ctx_;
  }
  if (responder) {
    std::vector<uint8_t> input(1024);
    uint32_t length = 0;
    int32_t r = responder(ctx, side, bits, frame, bytes, input.data(),
                          static_cast<uint32_t>(input.size()), &length);
    // A failing responder gives an empty buffer, which the sender treats as no answer.
    if (r != 0) return {};
    // The reported length is clamped to the 1024-byte buffer, so a responder claiming 2000 bytes
    // yields 1024.
    input.resize(length < input.size() ? length : input.size());
    return input;
  }
  return route_to_aid(side, bits, frame, bytes);
}

void Device::add_object(GeneralObject* object) {
  std::lock_guard lock(mutex_);
  objects_.insert(object);
}

// The decrement and the removal from objects_ happen under the same lock that event_loop holds
// while it takes references. The event thread therefore never shares an object whose count has
// already reached 0.
uint32_t Device::release_object(GeneralObject* object, std::atomic<uint32_t>& refs) {
  std::lock_guard lock(mutex_);
  const uint32_t left = --refs;
  if (left == 0) objects_.erase(object);
  return left;
}

void Device::raise(PendingEvent event) {
  std::lock_guard lock(event_mutex_);
  events_.push_back(std::move(event));
  if (!thread_started_) {
    thread_started_ = true;
    // The thread id is stored before detach so that on_event_thread can compare against it later.
    std::thread t([this] { event_loop(); });
    event_thread_id_ = t.get_id();
    t.detach();
  }
  event_cv_.notify_all();
}

void Device::event_loop() {
  for (;;) {
    PendingEvent ev;
    {
      std::unique_lock lock(event_mutex_);
      event_cv_.wait(lock, [this] { return !events_.empty(); });
      ev = std::move(events_.front());
      events_.pop_front();
      // delivering_ is set under the same lock that pops the event. Without it, wait_events could
      // see an empty queue and return while this event is still being fired.
      delivering_ = true;
    }
    std::vector<com::Ptr<GeneralObject>> targets;
    {
      std::lock_guard lock(mutex_);
      // References are taken under mutex_ so that no object can be deleted during fire. The
      // references are dropped by targets.clear() outside that lock, because Release takes mutex_
      // again through release_object.
      for (GeneralObject* o : objects_) targets.push_back(com::Ptr<GeneralObject>::share(o));
    }
    for (auto& o : targets) o->fire(ev);
    targets.clear();
    {
      std::lock_guard lock(event_mutex_);
      delivering_ = false;
    }
    event_cv_.notify_all();
  }
}

int32_t Device::wait_events(int32_t timeout_ms) {
  std::unique_lock lock(event_mutex_);
  // Succeeds only once the queue is empty and nothing is being delivered. With a timeout of 0 it
  // just checks the current state.
  bool done = event_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                 [this] { return events_.empty() && !delivering_; });
  return done ? 0 : -1;
}

// Only the failure table, the log and the responder are cleared. Box log-in state, live objects
// and queued events stay as they are.
void Device::reset() {
  std::lock_guard lock(mutex_);
  failures_.clear();
  log_.clear();
  responder_ = nullptr;
  responder_ctx_ = nullptr;
}

void Device::set_responder(noahlink_responder r, void* ctx) {
  std::lock_guard lock(mutex_);
  responder_ = r;
  responder_ctx_ = ctx;
}

void Device::set_failure(int slot, int32_t hr, int32_t successes) {
  std::lock_guard lock(mutex_);
  if (hr == 0) failures_.erase(slot); else failures_[slot] = Failure{hr, successes};
}

int32_t Device::log_count() {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(log_.size());
}

int32_t Device::log_line(int32_t index, char* buffer, int32_t capacity) {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int32_t>(log_.size())) return -1;
  const std::string& s = log_[size_t(index)];
  // Cuts the copy to capacity - 1 bytes plus the NUL but reports the full size. For example, "8
  // h=1" with capacity 4 gives "8 h" and returns 5.
  if (buffer && capacity > 0) {
    size_t n = std::min(s.size(), size_t(capacity - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int32_t>(s.size());
}

int32_t Device::objects() {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(objects_.size());
}

}  // namespace noahlink

using noahlink::Device;

void noahlink_standin_reset(void) { Device::get().reset(); }
void noahlink_standin_set_responder(noahlink_responder r, void* ctx) { Device::get().set_responder(r, ctx); }
void noahlink_standin_fail(int32_t slot, int32_t hr) { Device::get().set_failure(slot, hr); }
void noahlink_standin_fail_after(int32_t slot, int32_t hr, int32_t successes) {
  Device::get().set_failure(slot, hr, successes);
}
int32_t noahlink_standin_log_count(void) { return Device::get().log_count(); }
int32_t noahlink_standin_log_line(int32_t i, char* b, int32_t c) { return Device::get().log_line(i, b, c); }
int32_t noahlink_standin_objects(void) { return Device::get().objects(); }
void noahlink_standin_raise_system_error(int32_t event, int32_t location, const char* text) {
  // A null text becomes an empty string. For a system error, a carries the event and b the
  // location.
  Device::get().raise({noahlink::EV_SYS_ERROR, event, location, 0, text ? text : ""});
}
void noahlink_standin_raise_battery(int32_t low, int32_t reminder, int32_t show, const char* text) {
  Device::get().raise({noahlink::EV_BATTERY_STATUS, low, reminder, show, text ? text : ""});
}
void noahlink_standin_raise_power_off(int32_t source) {
  Device::get().raise({noahlink::EV_POWER_OFF, source, 0, 0, {}});
}
void noahlink_standin_raise_channel_error(int32_t hr, const char* text) {
  Device::get().raise({noahlink::EV_CHANNEL_ERROR, hr, 0, 0, text ? text : ""});
}
int32_t noahlink_standin_wait_events(int32_t timeout_ms) { return Device::get().wait_events(timeout_ms); }
int32_t noahlink_standin_on_event_thread(void) { return Device::get().on_event_thread() ? 1 : 0; }
