#!/usr/bin/env bash
# Runs scripts/prerequisites against stand-ins for dpkg-query, id, sudo and
# apt-get, on a PATH that holds only them and env, so that nothing is
# installed for real and the machine's own sudo is never found. Each case
# checks the exit status, standard error exactly and the commands run.
# usage: prerequisites_test.sh <scripts/prerequisites> SCRATCH_PARENT
# SCRATCH_PARENT holds the scratch folder when TMPDIR's path holds a colon,
# which a PATH cannot name.
# The stand-ins' bodies are single-quoted: they expand when the stand-ins run.
# shellcheck disable=SC2016
set -u
usage='usage: prerequisites_test.sh <scripts/prerequisites> SCRATCH_PARENT'
prerequisites=$(realpath "${1:?$usage}")
parent=${TMPDIR:-/tmp}
if [[ $parent == *:* ]]; then
  parent=${2:?$usage}
fi
bash=$(command -v bash)
env=$(command -v env)
work=$(mktemp -d "$parent/prerequisites test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
log=$work/commands
if ! script=$(command -v script); then
  printf 'FAIL: script(1) is needed for the terminal cases: install the Debian package bsdutils\n'
  exit 1
fi

# A stand-in that notes how it was called, then runs the given body.
stub() {
  printf '#!%s\nprintf "%%s\\n" "%s $*" >>"%s"\n%s\n' "$bash" "$1" "$log" "$2" >"$work/$1-stub"
  chmod +x "$work/$1-stub"
}
# dpkg-query -W -f=... <package>: installed unless listed in STUB_MISSING.
stub dpkg-query '[[ " $STUB_MISSING " == *" ${3} "* ]] && exit 1; printf installed'
stub id 'printf "%s\n" "$STUB_UID"'
# apt-get update succeeds; apt-get install ends with the next status of
# the file STUB_APT_STATE (0 when none is left), after an error on standard
# error: for 100 that of lists that lack a package, for any other that of
# a failed dpkg.
stub apt-get '[ "$1" = update ] && exit 0
read -r -a statuses <"$STUB_APT_STATE"
status=${statuses[0]:-0}
printf "%s\n" "${statuses[*]:1}" >"$STUB_APT_STATE"
case $status in
  0) ;;
  100) printf "E: Unable to locate package valgrind\n" >&2 ;;
  *) printf "E: Sub-process /usr/bin/dpkg returned an error code (1)\n" >&2 ;;
esac
exit "$status"'
# sudo -n true succeeds only without a password; anything else is run.
stub sudo '[ "$1" = -n ] && { [ "$STUB_SUDO" = nopasswd ]; exit; }; exec "$@"'
# npm ci succeeds, noted like the others.
stub npm 'exit 0'

# The browser tests' package files: pinned to 1.2.3, and installed at that
# version (held) or not at all (bare).
for kind in held bare; do
  mkdir -p "$work/modules-$kind"
  printf '{\n  "dependencies": {\n    "playwright-core": "1.2.3"\n  }\n}\n' \
    >"$work/modules-$kind/package.json"
done
mkdir -p "$work/modules-held/node_modules/playwright-core"
printf '{\n  "name": "playwright-core",\n  "version": "1.2.3"\n}\n' \
  >"$work/modules-held/node_modules/playwright-core/package.json"
modules=$work/modules-held

failures=0
# check NAME SUDO UID CXX INSTALL APT_STATUSES MISSING TARGETS STATUS STDERR COMMANDS
# SUDO: none (no sudo), nopasswd, password, or terminal (a password, with
# standard input a terminal: script(1) runs the case).
check() {
  local name=$1 sudo=$2 uid=$3 cxx=$4 install=$5 apt=$6 missing=$7 targets=$8 status=$9
  local want_err=${10} want_log=${11}
  local bin=$work/bin-$name
  mkdir -p "$bin"
  for tool in dpkg-query id apt-get npm; do ln -s "$work/$tool-stub" "$bin/$tool"; done
  [ "$sudo" = none ] || ln -s "$work/sudo-stub" "$bin/sudo"
  ln -s "$env" "$bin/env"
  : >"$log"
  printf '%s\n' "$apt" >"$work/apt-state"
  # shellcheck disable=SC2206 # TARGETS is a list of words
  local run=("$env" PATH="$bin" STUB_SUDO="$sudo" STUB_UID="$uid" STUB_APT_STATE="$work/apt-state"
    STUB_MISSING="$missing" CXX="$cxx" DEMOS_BROWSER_MODULES="$modules"
    INSTALL="$install" "$bash" "$prerequisites" $targets)
  if [ "$sudo" = terminal ]; then
    # The terminal ends its lines with a carriage return and a line feed.
    err=$(SHELL=/bin/sh "$script" -qec "$(printf '%q ' "${run[@]}")" "$work/typescript-$name" </dev/null)
    got=$?
    err=${err//$'\r'/}
  else
    err=$("${run[@]}" 2>&1 >/dev/null </dev/null)
    got=$?
  fi
  # The calls of dpkg-query and id are left out: they only ask.
  got_log=$(grep -Ev '^(dpkg-query|id) ' "$log")
  if [ "$got" != "$status" ] || [ "$err" != "$want_err" ] || [ "$got_log" != "$want_log" ]; then
    printf 'FAIL %s\n  status %s, expected %s\n  stderr:\n%s\n  expected:\n%s\n' \
      "$name" "$got" "$status" "$err" "$want_err"
    printf '  commands:\n%s\n  expected:\n%s\n' "$got_log" "$want_log"
    failures=$((failures + 1))
  else
    printf 'ok   %s\n' "$name"
  fi
}

needs='make test needs these packages, not installed: valgrind lintian'
again='then make test again:'
typed='apt-get install --no-install-recommends valgrind lintian'
exact='env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends valgrind lintian'
installed='apt-get install -y -qq --no-install-recommends valgrind lintian'
# Everything there: nothing is said, nothing is run.
check installed none 1000 g++ '' 0 "" "test coverage" 0 "" ""
# Root installs directly, without what the packages only recommend, and
# says the exact command first; the lists are not updated.
check root none 0 g++ '' 0 "lintian valgrind" test 0 \
  "$needs
installing them: $exact" \
  "$installed"
# An install that fails for want of package lists updates them and is
# tried once more.
check root-lists-lack-them none 0 g++ '' "100 0" "lintian valgrind" test 0 \
  "$needs
installing them: $exact
E: Unable to locate package valgrind
the package lists lack them; updating the lists: apt-get update -qq
installing them: $exact" \
  "$installed
apt-get update -qq
$installed"
# A failed install, after updating the lists, names the command to run.
check root-install-fails none 0 g++ '' "100 100" "lintian valgrind" test 1 \
  "$needs
installing them: $exact
E: Unable to locate package valgrind
the package lists lack them; updating the lists: apt-get update -qq
installing them: $exact
E: Unable to locate package valgrind
make test: apt-get could not install them; run this, $again
  $typed" \
  "$installed
apt-get update -qq
$installed"
# An install that fails otherwise is not tried again, and the lists are
# left as they are.
check root-dpkg-fails none 0 g++ '' 1 "lintian valgrind" test 1 \
  "$needs
installing them: $exact
E: Sub-process /usr/bin/dpkg returned an error code (1)
make test: apt-get could not install them; run this, $again
  $typed" \
  "$installed"
# INSTALL=no runs nothing and names the command, as root and through sudo.
check install-no-root none 0 g++ no 0 "lintian valgrind" test 1 \
  "$needs
make test: INSTALL=no installs nothing; run this, $again
  $typed" ""
check install-no-sudo nopasswd 1000 g++ no 0 "lintian valgrind" test 1 \
  "$needs
make test: INSTALL=no installs nothing; run this, $again
  sudo $typed" "sudo -n true"
# A user whom sudo lets in without a password installs through it.
check sudo-no-password nopasswd 1000 g++ '' 0 "lintian valgrind" test 0 \
  "$needs
installing them: sudo $exact" \
  "sudo -n true
sudo $exact
$installed"
# sudo wants a password and standard input is a terminal: sudo runs the
# install and asks there; it is not asked whether it needs one.
check sudo-asks-on-terminal terminal 1000 g++ '' 0 "lintian valgrind" test 0 \
  "$needs
installing them: sudo $exact" \
  "sudo $exact
$installed"
# sudo wants a password and standard input is no terminal: stop at once.
check sudo-asks-no-terminal password 1000 g++ '' 0 "lintian valgrind" test 1 \
  "$needs
make test: sudo needs a password and there is no terminal to ask it on; run this, $again
  sudo $typed" \
  "sudo -n true"
check no-sudo none 1000 g++ '' 0 "lintian valgrind" test 1 \
  "$needs
make test: not root, and sudo is not installed; run this, $again
  su -c '$typed'" ""
# The compiler named by CXX is a package too, by its versioned name and
# from a full path, and each package is asked for once whatever the number
# of targets that need it.
check clang-compiler none 0 clang++-14 '' 0 "clang-14 gcovr" "test coverage run" 0 \
  "make test coverage run needs these packages, not installed: clang-14 gcovr
installing them: env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-14 gcovr" \
  "apt-get install -y -qq --no-install-recommends clang-14 gcovr"
check versioned-gcc none 0 /usr/bin/g++-12 '' 0 "g++-12" "run" 0 \
  "make run needs these packages, not installed: g++-12
installing them: env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends g++-12" \
  "apt-get install -y -qq --no-install-recommends g++-12"
check unknown-target none 0 g++ '' 0 "" "test tests" 2 "prerequisites: no target tests" ""
# The tests' npm package, not installed: npm ci installs it from the
# lockfile once the Debian packages are there, the command said first;
# INSTALL=no names it; a target without the tests leaves it alone.
modules=$work/modules-bare
ci="npm ci --prefix $modules --no-audit --no-fund"
check browser-modules none 0 g++ '' 0 "" "test" 0 \
  "make test needs the npm package playwright-core 1.2.3 for the browser tests
installing it: $ci" "$ci"
check browser-modules-install-no none 0 g++ no 0 "" "coverage" 1 \
  "make coverage needs the npm package playwright-core 1.2.3 for the browser tests
make coverage: INSTALL=no installs nothing; run this, then make coverage again:
  $ci" ""
check browser-modules-not-for-draw none 0 g++ '' 0 "" "draw" 0 "" ""

[ "$failures" -eq 0 ]
