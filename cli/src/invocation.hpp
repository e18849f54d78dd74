#pragma once

/// @file
/// @brief `Invocation`: what the command line asks for, read and checked, before anything is
/// fetched.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "comparison.hpp"
#include "history.hpp"
#include "output_format.hpp"
#include "queries.hpp"

namespace fxcli {

/// @brief `calendar`: one site's events for a period.
struct CalendarCommand {
  CalendarRequest request;
};
/// @brief `compare`: both sites' events for a period, release by release.
struct CompareCommand {
  ComparisonRequest request;
};
/// @brief `news`: the story list.
struct NewsCommand {};
/// @brief `news-item URL`: one story's title and links.
struct NewsItemCommand {
  std::string url;
};

/// @brief `history EVENT`: an indicator's stored releases.
struct HistoryCommand {
  HistoryRequest request;
};

using Command =
    std::variant<CalendarCommand, CompareCommand, NewsCommand, NewsItemCommand, HistoryCommand>;

/// @brief A command line that asks for a command to run.
struct Invocation {
  Command command;
  /// @brief The chosen format; absent when the user named none.
  std::optional<OutputFormat> format;
  std::optional<std::filesystem::path> key_file;
  std::optional<std::string> service_address;
  /// @brief The event store file; absent for the one in the user's data folder.
  std::optional<std::filesystem::path> store_file;
  /// @brief Whether fetched events are kept in the event store.
  bool keep_in_store = true;
};

/// @brief A command line that ends before any command runs: help, the version, or a usage
/// error. `text` goes to standard output for help and the version (exit 0), to standard error
/// for a usage error (exit 2).
struct EarlyExit {
  int code = 0;
  std::string text;
};

/// @brief Reads `argv`. A usage error gives a one-line message followed by the usage line of
/// the command concerned; nothing of the arguments is repeated in it but option names.
[[nodiscard]] std::variant<Invocation, EarlyExit> read_command_line(int argc, char** argv);

/// @brief "fxdesk: <message>" and the usage line of the program, for an error met after the
/// command line was read (a key file that cannot be used, a refused service address).
[[nodiscard]] std::string usage_error(std::string_view message);

}  // namespace fxcli
