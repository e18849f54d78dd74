#pragma once

/// @file
/// @brief Symbol visibility of the kelo library: everything is hidden unless marked `KELO_API`.

#define KELO_API [[gnu::visibility("default")]]
