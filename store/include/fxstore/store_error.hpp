#pragma once

/// @file
/// @brief The one error the event store raises to its caller.

#include <stdexcept>
#include <string>

#include "fxstore/export.hpp"

namespace fxstore {

/// @brief The database could not be read or written: the file's folder cannot be created, the
/// disk is full, another process kept the store locked past every retry, the file was written by
/// a newer version of this program. The store is left as it was before the failing call.
class FXSTORE_API StoreError : public std::runtime_error {
 public:
  /// @param message what failed, with the database's own description
  /// @param code the database's primary result code (SQLITE_BUSY, SQLITE_FULL, ...), 0 when the
  /// failure did not come from the database
  StoreError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}

  /// @brief The database's primary result code; 0 when not from the database.
  [[nodiscard]] int code() const noexcept { return code_; }

 private:
  int code_;
};

}  // namespace fxstore
