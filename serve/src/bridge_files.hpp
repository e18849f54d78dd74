#pragma once

/// @file
/// @brief The blackout answer as files, for trading platforms that can read files only:
/// `blackout.json` (the `/v1/blackout` answer) and `blackout.csv` (one line per symbol),
/// each replaced atomically so that a reader sees the old file or the new one, never a part.

#include <filesystem>
#include <string>
#include <string_view>

#include "blackout.hpp"

namespace fxserve {

/// @brief "symbol,restricted,until,next_from,releases" and one line per symbol: "EURUSD,1,
/// 2026-12-16T14:15:00Z,,USD Non-Farm Employment Change;EUR ..." (empty where there is none).
[[nodiscard]] std::string blackout_csv(const Blackout& blackout);

/// @brief Writes `text` to `folder`/`name` through a temporary file in the same folder that is
/// flushed to disk and then renamed over it. Throws std::system_error when it cannot.
void replace_file_atomically(const std::filesystem::path& folder, std::string_view name,
                             std::string_view text);

}  // namespace fxserve
