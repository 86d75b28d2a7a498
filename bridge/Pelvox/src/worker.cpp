/*
 * Runs all NOAHlink work on one thread per Worker: callers post Request objects to a queue and
 * wait, with a time limit, on each request's own mutex and condition variable for its result. The
 * loop runs open, exchange, close and event requests one at a time. Opening logs in the left and
 * then the right ThreeWire object, sets each up, and subscribes an EventSink to the left one,
 * whose events come back as queued requests so callbacks run on this thread. A Close request ends
 * the loop; leftover requests are answered NL_NOT_OPEN, and finish then joins or detaches the
 * thread.
 */
#include "worker.h"

#include <pthread.h>

#include <chrono>

#include "callbacks.h"
#include "com/connection.h"
#include "com/create.h"
#include "com/dispatch.h"
#include "pelvox/pelvox.h"

namespace pelvox {

using namespace wirelace;

Callbacks& callbacks() {
  static Callbacks c;
  return c;
}

namespace {

// Set on the worker thread only.
thread_local bool t_on_worker = false;

// Log-in failures with these codes are reported as NL_IN_USE rather than NL_LOGIN_FAILED.
constexpr HRESULT kInUse1 = com::hr(0x80041702);
constexpr HRESULT kInUse2 = com::hr(0x80041821);

}  // namespace

// Listens to the left ThreeWire object's events and hands them to the worker, which calls
// the registered callbacks on its own thread.
class EventSink final : public com::EventSink {
 public:
  // Weak, so the sink never keeps the worker alive; an event arriving after the worker is gone is
  // dropped.
  explicit EventSink(std::weak_ptr<Worker> worker)
      : com::EventSink(DIID_IThreeWireEvents), worker_(std::move(worker)) {}

  // Arguments arrive last first.
  HRESULT Invoke(int32_t dispid, const com::GUID&, uint32_t, uint16_t, const com::DispParams* params,
                 com::Variant*) override {
    auto request = std::make_shared<Request>();
    request->kind = Request::Event;
    request->event = dispid;
    // Arguments are stored last first, so with three of them from_end 0 reads args[2]; a missing
    // or non-I4 argument returns false and the event is dropped.
    auto i4 = [&](uint32_t from_end, int32_t& out) {
      if (!params || params->count <= from_end) return false;
      const com::Variant& v = params->args[params->count - 1 - from_end];
      if (v.vt != com::Variant::I4) return false;
      out = v.i4;
      return true;
    };
    switch (dispid) {
      case DISPID_OnSysError:
      case DISPID_OnChannelError:
        break;
      case DISPID_OnBatteryStatus:
        if (!i4(0, request->args[0]) || !i4(1, request->args[1]) || !i4(2, request->args[2]))
          return com::S_OK;
        break;
      case DISPID_OnPowerOff:
        if (!i4(0, request->args[0])) return com::S_OK;
        break;
      default:
        return com::S_OK;  // user events are not handled
    }
    // Queued rather than run here, so callbacks always run on the worker thread; post fails
    // silently once the worker has stopped.
    if (auto worker = worker_.lock()) worker->post(std::move(request));
    return com::S_OK;
  }

 private:
  ~EventSink() override = default;
  std::weak_ptr<Worker> worker_;
};

std::shared_ptr<Worker> Worker::start() {
  std::shared_ptr<Worker> worker(new Worker());
  try {
    // The thread holds its own shared_ptr, so the Worker outlives the thread even after the Bridge
    // drops it or the thread is detached.
    worker->thread_ = std::thread([self = worker] {
      pthread_setname_np(pthread_self(), kWorkerThreadName);
      t_on_worker = true;
      self->loop();
    });
  } catch (...) {
    return nullptr;
  }
  return worker;
}

Worker::~Worker() {
  // The last reference may be the thread's own capture, released on that very thread where join
  // cannot work; detaching avoids std::terminate from a joinable std::thread.
  if (thread_.joinable()) thread_.detach();
}

bool Worker::on_worker_thread() { return t_on_worker; }

bool Worker::post(std::shared_ptr<Request> request) {
  {
    std::lock_guard lock(mutex_);
    // Once the loop has ended or finish has run, nothing more is queued and call answers
    // NL_FAILURE.
    if (stopped_) return false;
    queue_.push_back(std::move(request));
  }
  cv_.notify_all();
  return true;
}

int32_t Worker::call(const std::shared_ptr<Request>& request, int64_t limit_ms) {
  if (!post(request)) return NL_FAILURE;
  std::unique_lock lock(request->mutex);
  // A timed-out request is flagged abandoned so the loop answers it NL_FAILURE without running it,
  // unless it is a Close.
  if (!request->cv.wait_for(lock, std::chrono::milliseconds(limit_ms), [&] { return request->done; })) {
    request->abandoned = true;
    return NL_FAILURE;
  }
  return request->result;
}

void Worker::finish(int64_t limit_ms) {
  bool ended;
  {
    std::unique_lock lock(mutex_);
    stopped_ = true;
    // Waits up to limit_ms for the loop to answer everything and set finished_; with 0 it only
    // checks once.
    ended = cv_.wait_for(lock, std::chrono::milliseconds(limit_ms), [&] { return finished_; });
  }
  cv_.notify_all();
  if (!thread_.joinable()) return;
  // Joining from the worker thread itself would deadlock, so that case and a still-running thread
  // are detached.
  if (ended && std::this_thread::get_id() != thread_.get_id()) thread_.join();
  else thread_.detach();  // a hung NOAHlink call: the thread ends on its own later
}

void Worker::loop() {
  for (;;) {
    std::shared_ptr<Request> request;
    {
      std::unique_lock lock(mutex_);
      // There is no stop check here: the loop leaves only after running a Close request.
      cv_.wait(lock, [&] { return !queue_.empty(); });
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    bool skip;
    {
      std::lock_guard lock(request->mutex);
      skip = request->abandoned && request->kind != Request::Close;  // closing always runs
    }
    int32_t result = skip ? NL_FAILURE : run(*request);
    {
      std::lock_guard lock(request->mutex);
      request->result = result;
      request->done = true;
    }
    request->cv.notify_all();
    if (request->kind == Request::Close) break;
  }
  // Whatever is still queued is answered as "not open".
  std::deque<std::shared_ptr<Request>> rest;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    rest.swap(queue_);
  }
  for (auto& r : rest) {
    {
      std::lock_guard lock(r->mutex);
      r->result = NL_NOT_OPEN;
      r->done = true;
    }
    r->cv.notify_all();
  }
  {
    std::lock_guard lock(mutex_);
    // Set only after every leftover has its answer, so a join in finish never waits on NOAHlink
    // work.
    finished_ = true;
  }
  cv_.notify_all();
}

int32_t Worker::run(Request& r) {
  switch (r.kind) {
    case Request::Open: return open_all(r.mode);
    case Request::Close: return close_all();
    case Request::ReadWrite: return readwrite(r);
    // No caller waits for an event, so its result is always 0.
    case Request::Event: deliver(r); return 0;
  }
  return NL_FAILURE;
}

void Worker::deliver(const Request& e) {
  switch (e.event) {
    case DISPID_OnSysError:
      if (auto cb = callbacks().system_error.load()) cb();
      break;
    case DISPID_OnBatteryStatus:
      if (auto cb = callbacks().battery.load()) cb(e.args[0], e.args[1], e.args[2]);
      break;
    case DISPID_OnPowerOff:
      if (auto cb = callbacks().power_off.load()) cb(e.args[0]);
      break;
    case DISPID_OnChannelError:
      if (auto cb = callbacks().channel_error.load()) cb();
      break;
    default:
      break;
  }
}

int32_t Worker::open_all(int32_t mode) {
  // Both log-ins write handle_, start_address_ and entry_offset_, so after the right side succeeds
  // both sides log out with the right side's handle.
  int32_t r = open_side(LEFT_SIDE, 0, mode, left_);
  if (r != 0) return r;
  // Events are taken from the left object only; if subscribing fails, the left log-in is undone
  // and the open fails.
  sink_ = com::Ptr<EventSink>::share(new EventSink(weak_from_this()));
  if (com::failed(com::advise(left_.get(), sink_.get(), DIID_IThreeWireEvents, &sink_cookie_))) {
    sink_cookie_ = 0;
    sink_.reset();
    left_->Logout(handle_);
    left_.reset();
    return NL_FAILURE;
  }
  r = open_side(RIGHT_SIDE, 1, mode, right_);
  // A failed right side undoes the left side's subscription and log-in and clears the shared
  // log-in values.
  if (r == 0) return 0;
  com::unadvise(left_.get(), DIID_IThreeWireEvents, sink_cookie_);
  sink_cookie_ = 0;
  sink_.reset();
  left_->Logout(handle_);
  left_.reset();
  handle_ = 0;
  start_address_ = 0;
  entry_offset_ = 0;
  return r;
}

int32_t Worker::open_side(int32_t side, int32_t reuse, int32_t mode,
                          com::Ptr<IThreeWire>& object) {
  com::Ptr<IThreeWire> tw;
  HRESULT h = com::create_instance(CLSID_ThreeWire, nullptr, com::CLSCTX_ALL, IID_IThreeWire,
                                   tw.put_void());
  // A missing class, or a creation that yields no object, counts as not installed.
  if (com::failed(h) || !tw) return NL_NOT_INSTALLED;
  h = tw->Login(MPEG_None, 0, 0, static_cast<SIDE>(side), reuse, &start_address_, &entry_offset_,
                &handle_);
  if (com::failed(h)) return (h == kInUse1 || h == kInUse2) ? NL_IN_USE : NL_LOGIN_FAILED;
  int32_t r = setup_side(tw.get(), mode);
  // A failed set-up logs this side out again, so the caller never gets a half-prepared object.
  if (r != 0) {
    tw->Logout(handle_);
    return r;
  }
  object = std::move(tw);
  return 0;
}

int32_t Worker::setup_side(IThreeWire* tw, int32_t mode) {
  const uint8_t h = handle_;
  // The set-up commands are batched between BeginMultiCmd and EndMultiCmd; && stops at the first
  // failure and EndMultiCmd gets 1 only when every command succeeded.
  if (com::failed(tw->BeginMultiCmd(0))) return NL_FAILURE;
  // The data pin gets the pull-resistor level selection and the other pin the output voltage: pin
  // 3 for mode 0, pin 4 for mode 1.
  const PIN data_pin = mode == 0 ? PIN3 : PIN4;
  const LevelSelect pin3 = mode == 0 ? PullUpDownResistor : OutputVoltage;
  const LevelSelect pin4 = mode == 0 ? OutputVoltage : PullUpDownResistor;
  bool ok = com::succeeded(tw->AllocateInputBuffer(h, 120)) &&
            com::succeeded(tw->SetOutputVoltage(h, 77)) &&
            com::succeeded(tw->SetBattVoltage(h, VBATT_1_35)) &&
            com::succeeded(tw->SetupProtocol(h, data_pin)) &&
            com::succeeded(tw->SetIOSpecification(h, Pin3LowLevel, pin3, PullDownGND10k)) &&
            com::succeeded(tw->SetIOSpecification(h, Pin3HighLevel, pin3, PullUpVo10k)) &&
            com::succeeded(tw->SetIOSpecification(h, Pin4LowLevel, pin4, PullDownGND10k)) &&
            com::succeeded(tw->SetIOSpecification(h, Pin4HighLevel, pin4, PullUpVo10k)) &&
            com::succeeded(tw->SetOutputDataLines(h, data_pin, High_Level)) &&
            com::succeeded(tw->EnableBattVoltage(h, 1)) && com::succeeded(tw->EnableIO(h, 1));
  com::ByteArray* data = nullptr;
  (void)tw->EndMultiCmd(h, ok ? 1 : 0, &data);
  com::array_destroy(data);
  return ok ? 0 : NL_FAILURE;
}

int32_t Worker::close_all() {
  int32_t result = 0;
  if (left_) {
    if (sink_cookie_) com::unadvise(left_.get(), DIID_IThreeWireEvents, sink_cookie_);
    sink_cookie_ = 0;
    // A failed log-out still releases the object; the close then reports NL_FAILURE.
    if (com::failed(left_->Logout(handle_))) result = NL_FAILURE;
    left_.reset();
  }
  sink_.reset();
  if (right_) {
    if (com::failed(right_->Logout(handle_))) result = NL_FAILURE;
    right_.reset();
  }
  handle_ = 0;
  start_address_ = 0;
  entry_offset_ = 0;
  return result;
}

int32_t Worker::readwrite(Request& r) {
  IThreeWire* tw = r.side == 0 ? left_.get() : right_.get();
  if (!tw) return NL_FAILURE;
  // The same rounded-up count the caller copied into r.write: 176 bits give 22 bytes.
  const uint32_t nbytes = static_cast<uint32_t>((int64_t(r.bits) + 7) / 8);
  com::ByteArray* out = com::array_from(r.write.data(), nbytes);
  if (!out) return NL_FAILURE;
  HRESULT h = tw->ReadWrite(handle_, r.bits, out, 0);
  com::array_destroy(out);
  if (com::failed(h)) return NL_FAILURE;
  com::ByteArray* in = nullptr;
  h = tw->GetInputBuffer(handle_, &in);
  // The reply starts with a 3-byte header, the bit count high byte then low byte, then the status;
  // anything shorter is a failure.
  if (com::failed(h) || !in || com::array_size(in) < 3) {
    com::array_destroy(in);
    return NL_FAILURE;
  }
  const uint8_t* reply = com::array_data(in);
  const uint32_t present = com::array_size(in) - 3;
  int32_t reply_bits = (int32_t(reply[0]) << 8) | reply[1];
  const uint8_t status = reply[2];
  // A header claiming 200 bits with 22 data bytes after a 176-bit request is cut to 176 here, and
  // 22 bytes are copied.
  if (uint32_t((reply_bits + 7) / 8) > present) reply_bits = int32_t(present * 8);
  // Never more than the caller asked for: the caller's buffer holds (bits + 7) / 8 bytes.
  if (reply_bits > r.bits) reply_bits = r.bits;
  const uint32_t copy = uint32_t((reply_bits + 7) / 8);
  r.read.assign(reply + 3, reply + 3 + copy);
  r.reply_bits = reply_bits;
  com::array_destroy(in);
  // Any status other than 0, 1 or 2 is a failure, though the reply bytes and count are already
  // stored.
  switch (status) {
    case 0: return NL_OK;
    case 1: return NL_READ_ERROR;
    case 2: return NL_ALIVE_FAILED;
    default: return NL_FAILURE;
  }
}

}  // namespace pelvox
