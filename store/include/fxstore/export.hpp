#pragma once

/// @file
/// @brief Symbol visibility of the store library: everything is hidden unless marked
/// `FXSTORE_API`.

#define FXSTORE_API [[gnu::visibility("default")]]
