// The bridge behind the exports: the open flag, the worker and the time limits of its
// requests. The library holds one for the process.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "worker.h"

namespace pelvox {

struct Limits {
  int64_t open_ms;
  int64_t close_ms;
  int64_t exchange_ms;
};

// Generous: only a NOAHlink that stopped answering reaches them.
constexpr Limits kDefaultLimits{60000, 30000, 20000};

class Bridge {
 public:
  explicit Bridge(Limits limits = kDefaultLimits) : limits_(limits) {}
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  int32_t init(int32_t mode);
  int32_t close();
  int32_t is_initialized() const;
  int32_t readwrite(int32_t side, int32_t bits, const uint8_t* write, uint8_t* read,
                    int32_t* bits_out);

 private:
  std::shared_ptr<Worker> worker();
  void set_worker(std::shared_ptr<Worker> w);
  int32_t stop_worker(const std::shared_ptr<Worker>& worker);

  const Limits limits_;
  std::mutex life_;          // serialises init and close
  std::mutex worker_mutex_;  // guards worker_
  std::shared_ptr<Worker> worker_;
  std::atomic<bool> open_{false};
};

Bridge& process_bridge();

}  // namespace pelvox
