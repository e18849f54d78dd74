#pragma once

/// @file
/// @brief The window's names for the product layer's alert rules (`fxproduct/alerts.hpp`).

#include "fxproduct/alerts.hpp"

namespace fxdesk {

using fxproduct::Alert;
using fxproduct::AlertEngine;
using fxproduct::AlertKind;
using fxproduct::AlertRule;

}  // namespace fxdesk
