#pragma once

/// @file
/// @brief Symbol visibility of the matcher library: everything is hidden unless marked
/// `FXMATCH_API`.

#define FXMATCH_API [[gnu::visibility("default")]]
