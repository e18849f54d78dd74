#pragma once

/// @file
/// @brief `RefreshScheduler`: when an open calendar should fetch itself again. The rules are the
/// product layer's `fxproduct::RefreshPlan`, shared with the service; the window uses it under
/// its own names.

#include "fxproduct/refresh_plan.hpp"

namespace fxdesk {

using RefreshTiming = fxproduct::RefreshTiming;
using ScheduledRelease = fxproduct::ScheduledRelease;
using RefreshScheduler = fxproduct::RefreshPlan;

}  // namespace fxdesk
