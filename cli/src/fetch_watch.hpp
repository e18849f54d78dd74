#pragma once

/// @file
/// @brief `FetchWatch`: notices when a client reports a failed fetch.

#include <memory>

#include "fxcore/messages.hpp"

namespace fxcli {

/// @brief Remembers whether a client it listens to reported a failed fetch ("Error fetching
/// HTML content: ...", "An error occurred: ...", "Error fetching data: "). The lines themselves
/// are printed by the clients.
class FetchWatch {
 public:
  FetchWatch();

  /// @brief A listener to give each client; it may outlive this object.
  [[nodiscard]] fxcore::MessageListener listener() const;
  /// @brief Whether a fetch failed since the watch began.
  [[nodiscard]] bool failed() const noexcept { return *failed_; }
  /// @brief Records a failure the program met itself (an error a query raised).
  void mark_failed() noexcept { *failed_ = true; }

 private:
  // Shared with the listeners; queries run on this thread, so no lock is needed.
  std::shared_ptr<bool> failed_;
};

}  // namespace fxcli
