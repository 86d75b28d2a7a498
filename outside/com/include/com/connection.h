// Connection points: a source keeps its sinks here and fires dispatch events to them.
#pragma once
#include <map>
#include <mutex>
#include <vector>

#include "com/base.h"

namespace com {

// One connection point for one event interface. Thread-safe: sinks may be advised and
// unadvised while another thread fires.
class ConnectionPoint final : public IConnectionPoint {
 public:
  static Ptr<ConnectionPoint> create(const GUID& events_iid);

  HRESULT QueryInterface(const GUID& iid, void** out) override;
  uint32_t AddRef() override { return refs_.add(); }
  uint32_t Release() override;
  HRESULT GetConnectionInterface(GUID* iid) override;
  HRESULT Advise(IUnknown* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;

  // Invokes `dispid` as a method on every sink connected now (arguments last first).
  // Returns the last failure of a sink, else S_OK.
  HRESULT fire(int32_t dispid, const Variant* args_last_first, uint32_t count);
  // Drops every sink (at the source's final release).
  void clear();
  size_t connections();

 private:
  explicit ConnectionPoint(const GUID& iid) : iid_(iid) {}
  ~ConnectionPoint();
  std::vector<Ptr<IDispatch>> snapshot();

  RefCount refs_;
  GUID iid_;
  std::mutex mutex_;
  uint32_t next_cookie_ = 1;
  std::map<uint32_t, Ptr<IDispatch>> sinks_;
};

// Connects `sink` to the connection point of `events_iid` on `source`.
HRESULT advise(IUnknown* source, IUnknown* sink, const GUID& events_iid, uint32_t* cookie);
HRESULT unadvise(IUnknown* source, const GUID& events_iid, uint32_t cookie);

}  // namespace com
