#!/usr/bin/env bash
# The generated bash completion offers what the program's help lists, and the manual page is
# well-formed roff that names every subcommand.
# Usage: completion_test.sh CLI_DOCS_DIR
set -euo pipefail
docs="$1"
failures=0

complete_words() {  # the words offered after "fxdesk <words...>" with an empty word being typed
  bash -c '
    complete() { :; }
    source "$1"; shift
    COMP_WORDS=(fxdesk "$@" "")
    COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
    _fxdesk
    printf "%s\n" "${COMPREPLY[@]}"' _ "$docs/fxdesk.bash" "$@"
}

expect() {  # expect "<words typed>" <word that must be offered>
  local typed="$1" wanted="$2"
  # shellcheck disable=SC2086
  if ! complete_words $typed | grep -x -- "$wanted" >/dev/null; then
    echo "FAILED: after 'fxdesk $typed' the completion does not offer '$wanted'" >&2
    failures=$((failures + 1))
  fi
}

expect "" calendar
expect "" --format
expect "calendar" week
expect "calendar" --currency
expect "--format" json
expect "calendar --source" fxstreet
expect "calendar week" --next

warnings="$(man --warnings -l -Tutf8 "$docs/fxdesk.1" 2>&1 >/dev/null)"
if [[ -n "$warnings" ]]; then
  echo "FAILED: the manual page has roff warnings: $warnings" >&2
  failures=$((failures + 1))
fi
for command in calendar history news; do
  if ! grep -q "^\.SS fxdesk $command" "$docs/fxdesk.1"; then
    echo "FAILED: the manual page has no section for 'fxdesk $command'" >&2
    failures=$((failures + 1))
  fi
done

if ((failures > 0)); then
  exit 1
fi
echo "completion and manual page: all checks passed"
