#pragma once

/// @file
/// @brief `fxdesk notify test <channel>`: sends a sample alert through a channel of the alerts
/// file, so the trader sees it arrive.

#include "command.hpp"

namespace fxcli {

/// @brief Registers `notify` and its `test` subcommand on `line`.
void add_notify_command(CommandLine& line);

}  // namespace fxcli
