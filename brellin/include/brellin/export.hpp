#pragma once

/// @file
/// @brief Symbol visibility of the brellin library: everything is hidden unless marked
/// `BRELLIN_API`.

#define BRELLIN_API [[gnu::visibility("default")]]
