/*
 * Words the errors for a refused command line. unknown_command_message walks the arguments down
 * the command tree and explains a word that names no subcommand, suggesting a near one through
 * edit_distance. parse_error_message rewrites the CLI11 error it is given, so that long or
 * unprintable values are not repeated in full.
 */
#include "parse_errors.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

#include "fxproduct/quoted_text.hpp"
#include "option_checks.hpp"

namespace fxcli {
namespace {

// Quoted values are cut after this many characters.
constexpr std::size_t quoted_length = 12;

// Levenshtein distance, keeping a single row of the table: after round i, row[j] is the cost of
// turning the first i characters of `left` into the first j of `right`. "calender" to "calendar"
// costs 1.
std::size_t edit_distance(std::string_view left, std::string_view right) {
  std::vector<std::size_t> row(right.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= left.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= right.size(); ++j) {
      // The old row[j] is the diagonal neighbour of the next column, so it must be saved before it
      // is overwritten.
      const std::size_t above = row[j];
      row[j] = std::min(
          {row[j] + 1, row[j - 1] + 1, diagonal + (left[i - 1] == right[j - 1] ? 0U : 1U)});
      diagonal = above;
    }
  }
  return row[right.size()];
}

// The option of `level` or of a command above it (options fall through) named `name`.
const CLI::Option* option_named(const CLI::App* level, const std::string& name) {
  // Starts at the innermost command, so its own option wins over one of the same name further up.
  for (; level != nullptr; level = level->get_parent()) {
    if (const CLI::Option* option = level->get_option_no_throw(name))
      return option;
  }
  return nullptr;
}

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  // An empty `from` is found at every position, so the loop would not end.
  if (from.empty())
    return;
  // The search goes on after the inserted text, so a replacement that contains `from` is not
  // replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::optional<std::string> nearest_choice(std::string_view word,
                                          const std::vector<std::string>& choices) {
  // Long words are compared by their start only: nobody mistypes 100 characters.
  const std::string_view compared = word.substr(0, 32);
  std::optional<std::string> nearest;
  // With the strict comparison below, 3 admits at most two edits, and the earlier of two equally
  // near choices is kept.
  std::size_t best = 3;
  for (const auto& choice : choices) {
    const std::size_t distance = edit_distance(compared, choice);
    if (distance < best) {
      best = distance;
      nearest = choice;
    }
  }
  return nearest;
}

std::optional<std::string> unknown_command_message(const CLI::App& app,
                                                   const std::vector<std::string>& arguments) {
  const CLI::App* level = &app;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--")
      return std::nullopt;
    // A lone "-" is not an option and is looked up as a command word.
    if (word.size() > 1 && word.starts_with('-')) {
      const std::size_t equals = word.find('=');
      const CLI::Option* option = option_named(level, word.substr(0, equals));
      // In "--format jsonl" the next word is skipped as the value, so it is not taken for a
      // command; "--format=jsonl" already holds its value.
      if (option != nullptr && equals == std::string::npos && option->get_type_size_max() > 0)
        ++i;  // its value
      continue;
    }
    // The filter that accepts everything asks for the registered subcommands; without one, CLI11
    // returns those already parsed.
    const auto commands = level->get_subcommands([](const CLI::App*) { return true; });
    if (commands.empty())
      return std::nullopt;  // a command's own arguments from here on
    const auto named = std::find_if(commands.begin(), commands.end(), [&](const CLI::App* command) {
      return command->check_name(word);
    });
    if (named != commands.end()) {
      level = *named;
      continue;
    }
    std::vector<std::string> names;
    names.reserve(commands.size());
    for (const CLI::App* command : commands)
      names.push_back(command->get_name());
    // Below the top level the command is named first: `notify tset` gives "notify: unknown
    // command" and, at two edits, suggests test.
    std::string message = level == &app ? std::string() : level->get_name() + ": ";
    message += "unknown command " + fxproduct::quoted_prefix(word, quoted_length) + " (" +
               choice_list(names);
    if (const auto nearest = nearest_choice(word, names))
      message += "; did you mean " + *nearest + "?";
    return message + ")";
  }
  return std::nullopt;
}

std::string parse_error_message(const CLI::App& app, const CLI::ParseError& error,
                                const std::vector<std::string>& arguments) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    // A value there may be a key typed by mistake: options are named, other words quoted short.
    // The word after an unknown option is taken as its value and not shown at all.
    std::string message = "unexpected argument";
    bool value_of_option = false;
    for (const auto& word : app.remaining(true)) {
      if (word.starts_with('-')) {
        message += " " + word.substr(0, std::min(word.find('='), std::size_t{40}));
        // Set only when the option has no "=". For "--foo bar baz" the message names --foo, drops
        // bar and quotes baz.
        value_of_option = word.find('=') == std::string::npos;
      } else if (!std::exchange(value_of_option, false)) {
        message += " " + fxproduct::quoted_prefix(word, quoted_length);
      }
    }
    return message;
  }
  std::string message = error.what();
  std::vector<std::string> values;
  for (const auto& word : arguments) {
    const std::size_t equals = word.starts_with('-') ? word.find('=') : std::string::npos;
    // For "--name=value" only the value is looked for in the message, so the option's name stays
    // readable.
    values.push_back(equals == std::string::npos ? word : word.substr(equals + 1));
  }
  // Longest first, so that a value inside another is not cut up first.
  std::sort(values.begin(), values.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const auto& value : values) {
    if (value.size() > quoted_length || has_control_character(value))
      replace_all(message, value, fxproduct::quoted_prefix(value, quoted_length));
  }
  // Catches control characters that no replaced argument covered, which keeps the message on one
  // line.
  std::replace_if(
      message.begin(), message.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
  return message;
}

}  // namespace fxcli
