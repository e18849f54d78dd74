#pragma once

/// @file
/// @brief `fxdesk store check|repair|info`: the event store's health and facts, on request.

#include <filesystem>
#include <string>

#include "command.hpp"
#include "fxstore/event_store.hpp"

namespace fxcli {

/// @brief Registers `store` and its three subcommands on `line`.
void add_store_command(CommandLine& line);

/// @brief The line a front end of the command line prints on standard error when opening the
/// store repaired it: "fxdesk: " and `fxstore::describe`.
[[nodiscard]] std::string repair_notice(const fxstore::Repair& repair,
                                        const std::filesystem::path& store);

}  // namespace fxcli
