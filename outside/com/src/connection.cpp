/*
 * Implements a connection point whose sinks live in a cookie-keyed map under a mutex, plus free
 * advise and unadvise helpers that reach the point through the source's IConnectionPointContainer.
 * Advise stores one dispatch reference per sink. fire invokes a copied list of sinks outside the
 * lock, and Unadvise and clear move references out so sinks are released after the lock is
 * dropped.
 */
#include "com/connection.h"

namespace com {

Ptr<ConnectionPoint> ConnectionPoint::create(const GUID& events_iid) {
  return Ptr<ConnectionPoint>::share(new ConnectionPoint(events_iid));
}

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(const GUID& iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t ConnectionPoint::Release() {
  uint32_t n = refs_.release();
  if (n == 0) delete this;
  return n;
}

HRESULT ConnectionPoint::GetConnectionInterface(GUID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, uint32_t* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  Ptr<IDispatch> disp;
  // Asks for the event interface first and falls back to IDispatch; either result is held as an
  // IDispatch pointer and later called through Invoke.
  if (failed(sink->QueryInterface(iid_, disp.put_void())) &&
      failed(sink->QueryInterface(IID_IDispatch, disp.put_void())))
    return CONNECT_E_CANNOTCONNECT;
  std::lock_guard lock(mutex_);
  // Cookies start at 1 and grow with each Advise, so two sinks advised on one point get different
  // cookies.
  uint32_t c = next_cookie_++;
  sinks_.emplace(c, std::move(disp));
  *cookie = c;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie) {
  Ptr<IDispatch> dropped;  // released outside the lock
  {
    std::lock_guard lock(mutex_);
    auto it = sinks_.find(cookie);
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    dropped = std::move(it->second);
    sinks_.erase(it);
  }
  return S_OK;
}

std::vector<Ptr<IDispatch>> ConnectionPoint::snapshot() {
  std::lock_guard lock(mutex_);
  std::vector<Ptr<IDispatch>> out;
  out.reserve(sinks_.size());
  for (auto& [cookie, sink] : sinks_) out.push_back(sink);
  return out;
}

HRESULT ConnectionPoint::fire(int32_t dispid, const Variant* args_last_first, uint32_t count) {
  DispParams params{args_last_first, count};
  HRESULT result = S_OK;
  // Iterates a copy taken under the lock, so a sink may advise or unadvise during its Invoke
  // without deadlock, and each sink stays alive for its call through the copied reference.
  for (auto& sink : snapshot()) {
    Variant ret;
    HRESULT h = sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &ret);
    // Every sink is called even after a failure; if two sinks fail, the later one's code is
    // returned.
    if (failed(h)) result = h;
  }
  return result;
}

void ConnectionPoint::clear() {
  std::map<uint32_t, Ptr<IDispatch>> dropped;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the map under the lock; the sinks' references are released when dropped
    // goes out of scope, after the lock is gone.
    dropped.swap(sinks_);
  }
}

size_t ConnectionPoint::connections() {
  std::lock_guard lock(mutex_);
  return sinks_.size();
}

namespace {

// The source's connection point for the event interface.
HRESULT find_point(IUnknown* source, const GUID& events_iid, Ptr<IConnectionPoint>& point) {
  if (!source) return E_POINTER;
  Ptr<IConnectionPointContainer> container;
  HRESULT h = source->QueryInterface(IID_IConnectionPointContainer, container.put_void());
  if (failed(h)) return h;
  return container->FindConnectionPoint(events_iid, point.put());
}

}  // namespace

HRESULT advise(IUnknown* source, IUnknown* sink, const GUID& events_iid, uint32_t* cookie) {
  Ptr<IConnectionPoint> point;
  HRESULT h = find_point(source, events_iid, point);
  if (failed(h)) return h;
  return point->Advise(sink, cookie);
}

HRESULT unadvise(IUnknown* source, const GUID& events_iid, uint32_t cookie) {
  Ptr<IConnectionPoint> point;
  HRESULT h = find_point(source, events_iid, point);
  if (failed(h)) return h;
  return point->Unadvise(cookie);
}

}  // namespace com
