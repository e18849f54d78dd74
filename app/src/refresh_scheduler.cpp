// The window's refresh rules are the product layer's (fxproduct/refresh_plan.hpp); this unit
// only checks that the window's names for them still compile on their own.
#include "refresh_scheduler.hpp"
