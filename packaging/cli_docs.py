#!/usr/bin/env python3
"""Writes fxdesk's manual page and its bash, zsh and fish completions from the program's own help.

Usage: cli_docs.py FXDESK OUTPUT_DIR VERSION DATE

Runs `FXDESK --help`, then `FXDESK <subcommand> ... --help` for every subcommand it lists, and
reads the sections of each help text (usage, description, options, positionals, subcommands). The
manual page is one page with a section per subcommand; the completions offer the subcommands and
options of the command typed so far, and the choices of options that list them ({a,b,c}).
"""

from __future__ import annotations

import re
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

# "  -f,--format TEXT:{table,csv} Output...", "  --source ff|fxstreet  ff (...) or fxstreet" or
# "  --currency CODES ...   Keep ...": the names, an argument in capitals or a list of choices
# (with "..." when it repeats), then the text after one or more spaces.
OPTION_LINE = re.compile(
    r"^  (-[^\s]+(?: (?:[A-Z][^\s]*|[a-z0-9-]+(?:\|[a-z0-9-]+)+)(?: \.\.\.)?)?)(?:\s+(.*))?$")
ENTRY_LINE = re.compile(r"^  ([A-Za-z0-9][\w-]*)(?:\s{2,}(.*))?$")
CONTINUATION = re.compile(r"^\s{8,}(\S.*)$")
CHOICES = re.compile(r"\{([^{}]+)\}")
BAR_CHOICES = re.compile(r"^[a-z0-9-]+(?:\|[a-z0-9-]+)+$")


@dataclass
class Option:
    names: list[str]
    argument: str
    text: str
    choices: list[str]


@dataclass
class Command:
    path: list[str]
    usage: str = ""
    description: str = ""
    footer: list[str] = field(default_factory=list)
    options: list[Option] = field(default_factory=list)
    positionals: list[tuple[str, str]] = field(default_factory=list)
    subcommands: list[tuple[str, str]] = field(default_factory=list)
    children: list["Command"] = field(default_factory=list)


def help_text(program: str, path: list[str]) -> str:
    result = subprocess.run(
        [program, *path, "--help"],
        capture_output=True,
        text=True,
        timeout=30,
        check=False,
        stdin=subprocess.DEVNULL,
    )
    if result.returncode != 0:
        raise SystemExit(f"{program} {' '.join(path)} --help failed: {result.stderr.strip()}")
    return result.stdout


def parse_option(spec: str, text: str) -> Option:
    names_part, _, argument = spec.partition(" ")
    names = [name for name in names_part.split(",") if name.startswith("-")]
    match = CHOICES.search(argument)
    bare = argument.removesuffix(" ...")
    if match:
        choices = [choice.strip() for choice in match.group(1).split(",")]
    elif BAR_CHOICES.match(bare):
        choices = bare.split("|")
    else:
        choices = []
    return Option(names, argument, text.strip(), choices)


def parse(program: str, path: list[str]) -> Command:
    command = Command(path)
    section = "description"
    last = None  # the option or entry whose text a continuation line extends
    positionals: list[Option] = []
    subcommands: list[Option] = []
    for line in help_text(program, path).splitlines():
        if not line.strip():
            last = None
            continue
        if line.startswith("Usage:"):
            command.usage = line[len("Usage:"):].strip()
            section = "after usage"
            continue
        header = line.strip().rstrip(":").lower()
        if not line.startswith(" ") and line.rstrip().endswith(":") and header in (
            "options", "positionals", "subcommands"
        ):
            section, last = header, None
            continue
        if section == "description":
            command.description += (" " if command.description else "") + line.strip()
            continue
        if not line.startswith(" ") or section == "footer":
            # Text after the sections (notes, exit codes, examples) is kept as it stands.
            section, last = "footer", None
            command.footer.append(line.rstrip())
            continue
        continuation = CONTINUATION.match(line)
        if continuation and last is not None:
            last.text = (last.text + " " + continuation.group(1)).strip()
            continue
        if section == "options" and (match := OPTION_LINE.match(line)):
            last = parse_option(match.group(1), match.group(2) or "")
            command.options.append(last)
        elif section in ("positionals", "subcommands") and (match := ENTRY_LINE.match(line)):
            last = Option([match.group(1)], "", (match.group(2) or "").strip(), [])
            (positionals if section == "positionals" else subcommands).append(last)
    command.positionals = [(entry.names[0], entry.text) for entry in positionals]
    command.subcommands = [(entry.names[0], entry.text) for entry in subcommands]
    command.children = [parse(program, [*path, name]) for name, _ in command.subcommands]
    return command


def walk(command: Command):
    yield command
    for child in command.children:
        yield from walk(child)


# ---------------------------------------------------------------------------------------------
# The manual page


def roff(text: str) -> str:
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\n".join(("\\&" + line if line.startswith((".", "'")) else line)
                     for line in text.splitlines())


def man_options(command: Command) -> list[str]:
    lines = []
    for option in command.options:
        lines += [".TP", "\\fB" + roff(", ".join(option.names)) + "\\fR"
                  + (" \\fI" + roff(option.argument) + "\\fR" if option.argument else ""),
                  roff(option.text or "")]
    for name, text in command.positionals:
        lines += [".TP", "\\fI" + roff(name) + "\\fR", roff(text)]
    return lines


def manual(root: Command, version: str, date: str) -> str:
    lines = [
        f'.TH FXDESK 1 "{date}" "fxdesk {version}" "User Commands"',
        ".SH NAME",
        "fxdesk \\- economic calendar and market news for currency traders",
        ".SH SYNOPSIS",
        "\\fBfxdesk\\fR " + roff(root.usage.removeprefix(Path(root.usage.split()[0]).name).strip()
                                  if root.usage else "[OPTIONS] SUBCOMMAND"),
        ".SH DESCRIPTION",
        roff(root.description or "fxdesk prints economic calendars and market news."),
        ".PP",
        "Without an API key (\\fBFXDESK_API_KEY\\fR, or \\fB\\-\\-key\\-file\\fR) fxdesk runs on "
        "the offline demo source and says so on standard error.",
        ".SH OPTIONS",
        *man_options(root),
        *([".SH NOTES", ".nf", roff("\n".join(root.footer)), ".fi"] if root.footer else []),
        ".SH COMMANDS",
    ]
    for command in walk(root):
        if not command.path:
            continue
        lines += [".SS " + roff("fxdesk " + " ".join(command.path)),
                  roff(command.description or ""), ".PP", "Usage: " + roff(command.usage)]
        lines += man_options(command)
        if command.footer:
            lines += [".PP", ".nf", roff("\n".join(command.footer)), ".fi"]
    lines += [
        ".SH EXIT STATUS",
        ".TP", "0", "Success.",
        ".TP", "1", "A fetch failed.",
        ".TP", "2", "A usage error.",
        ".SH ENVIRONMENT",
        ".TP", "\\fBFXDESK_API_KEY\\fR",
        "The scraping service's API key. It is never printed.",
        ".TP", "\\fBXDG_DATA_HOME\\fR, \\fBXDG_CONFIG_HOME\\fR",
        "Where the event store and the configuration file are kept.",
        ".SH SEE ALSO",
        "\\fBfxdesk\\-window\\fR, the desktop window installed beside this program.",
    ]
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------------
# Completions


def option_words(command: Command) -> list[str]:
    return [name for option in command.options for name in option.names]


def bash_completion(root: Command) -> str:
    cases = []
    for command in walk(root):
        key = " ".join(command.path)
        words = [name for name, _ in command.subcommands] + option_words(command)
        cases.append(f'    "{key}") words="{" ".join(words)}" ;;')
    value_cases = []
    for command in walk(root):
        for option in command.options:
            if option.choices:
                for name in option.names:
                    value_cases.append(f'    "{name}") choices="{" ".join(option.choices)}" ;;')
    subcommand_names = sorted({name for command in walk(root) for name, _ in command.subcommands})
    return f"""# bash completion for fxdesk, written from fxdesk --help
_fxdesk() {{
  local cur prev path="" words="" choices="" word
  cur="${{COMP_WORDS[COMP_CWORD]}}"
  prev="${{COMP_WORDS[COMP_CWORD-1]}}"
  case "$prev" in
{chr(10).join(sorted(set(value_cases)))}
  esac
  if [[ -n "$choices" ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$choices" -- "$cur")
    return
  fi
  for word in "${{COMP_WORDS[@]:1:COMP_CWORD-1}}"; do
    case " {" ".join(subcommand_names)} " in
      *" $word "*) path="${{path:+$path }}$word" ;;
    esac
  done
  case "$path" in
{chr(10).join(cases)}
  esac
  mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}}
complete -F _fxdesk fxdesk
"""


def zsh_completion(root: Command) -> str:
    cases = []
    for command in walk(root):
        key = " ".join(command.path)
        words = [name for name, _ in command.subcommands] + option_words(command)
        cases.append(f'    "{key}") words=({" ".join(words)}) ;;')
    value_cases = sorted({f'    {name}) choices=({" ".join(option.choices)}) ;;'
                          for command in walk(root) for option in command.options
                          if option.choices for name in option.names})
    subcommand_names = sorted({name for command in walk(root) for name, _ in command.subcommands})
    return f"""#compdef fxdesk
# zsh completion for fxdesk, written from fxdesk --help
_fxdesk() {{
  local -a words choices
  local path="" word
  case "${{words[CURRENT-1]}}" in
{chr(10).join(value_cases)}
  esac
  if (( ${{#choices}} )); then
    compadd -- $choices
    return
  fi
  for word in ${{words[2,CURRENT-1]}}; do
    if [[ " {" ".join(subcommand_names)} " == *" $word "* ]]; then
      path="${{path:+$path }}$word"
    fi
  done
  case "$path" in
{chr(10).join(cases)}
  esac
  compadd -- $words
}}
_fxdesk "$@"
"""


def fish_quote(text: str) -> str:
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def fish_completion(root: Command) -> str:
    lines = ["# fish completion for fxdesk, written from fxdesk --help",
             "complete -c fxdesk -f"]
    for command in walk(root):
        condition = ("__fish_use_subcommand" if not command.path else
                     "__fish_seen_subcommand_from " + command.path[-1])
        for name, text in command.subcommands:
            lines.append(f"complete -c fxdesk -n {fish_quote(condition)} -a {name} "
                         f"-d {fish_quote(text)}")
        for option in command.options:
            parts = []
            for name in option.names:
                parts.append(f"-l {name[2:]}" if name.startswith("--") else f"-s {name[1:]}")
            values = f" -r -a {fish_quote(' '.join(option.choices))}" if option.choices else ""
            lines.append(f"complete -c fxdesk -n {fish_quote(condition)} {' '.join(parts)}"
                         f"{values} -d {fish_quote(option.text)}")
    return "\n".join(lines) + "\n"


def main() -> None:
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    program, output, version, date = sys.argv[1:]
    root = parse(program, [])
    out = Path(output)
    out.mkdir(parents=True, exist_ok=True)
    (out / "fxdesk.1").write_text(manual(root, version, date))
    (out / "fxdesk.bash").write_text(bash_completion(root))
    (out / "_fxdesk").write_text(zsh_completion(root))
    (out / "fxdesk.fish").write_text(fish_completion(root))


if __name__ == "__main__":
    main()
