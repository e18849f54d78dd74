#pragma once

/// @file
/// @brief Errors that kelo's operations raise to their caller.

#include <stdexcept>
#include <string>

#include "fxcore/argument_type_error.hpp"
#include "fxcore/record.hpp"
#include "kelo/export.hpp"

namespace kelo {

/// @brief An argument of the wrong kind (see fxcore::ArgumentTypeError).
using ArgumentTypeError = fxcore::ArgumentTypeError;

/// @brief A record lacks a key that an operation needs (see fxcore::MissingKeyError).
using MissingKeyError = fxcore::MissingKeyError;

/// @brief A CSV export was asked of an empty list: there is no first record to name the file.
class KELO_API EmptyExportError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

/// @brief A news page lacks an element or attribute that an operation needs, e.g.
/// "story item has no a element" or "a element of a story item has no href attribute".
class KELO_API MissingElementError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief A CSV file could not be written. The file it would have replaced is left as it was.
class KELO_API FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kelo
