#!/usr/bin/env bash
# Runs scripts/prerequisites against stand-ins for dpkg-query, id, sudo and
# apt-get, on a PATH that holds only them and env, so that nothing is
# installed for real and the machine's own sudo is never found. Each case
# checks the exit status, standard error exactly and the commands run.
# usage: prerequisites_test.sh <scripts/prerequisites>
# The stand-ins' bodies are single-quoted: they expand when the stand-ins run.
# shellcheck disable=SC2016
set -u
script=$(realpath "${1:?usage: prerequisites_test.sh <scripts/prerequisites>}")
bash=$(command -v bash)
env=$(command -v env)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
log=$work/commands

# A stand-in that notes how it was called, then runs the given body.
stub() {
  printf '#!%s\nprintf "%%s\\n" "%s $*" >>"%s"\n%s\n' "$bash" "$1" "$log" "$2" >"$work/$1-stub"
  chmod +x "$work/$1-stub"
}
# dpkg-query -W -f=... <package>: installed unless listed in STUB_MISSING.
stub dpkg-query '[[ " $STUB_MISSING " == *" ${3} "* ]] && exit 1; printf installed'
stub id 'printf "%s\n" "$STUB_UID"'
stub apt-get 'exit "${STUB_APT_STATUS:-0}"'
# sudo -n true succeeds only without a password; anything else is run.
stub sudo '[ "$1" = -n ] && { [ "$STUB_SUDO" = nopasswd ]; exit; }; exec "$@"'

failures=0
# check NAME SUDO UID CXX APT_STATUS MISSING TARGETS STATUS STDERR COMMANDS
check() {
  local name=$1 sudo=$2 uid=$3 cxx=$4 apt=$5 missing=$6 targets=$7 status=$8
  local want_err=$9 want_log=${10}
  local bin=$work/bin-$name
  mkdir -p "$bin"
  for tool in dpkg-query id apt-get; do ln -s "$work/$tool-stub" "$bin/$tool"; done
  [ "$sudo" = none ] || ln -s "$work/sudo-stub" "$bin/sudo"
  ln -s "$env" "$bin/env"
  : >"$log"
  # shellcheck disable=SC2086  # TARGETS is a list of words
  err=$(PATH=$bin STUB_SUDO=$sudo STUB_UID=$uid STUB_APT_STATUS=$apt STUB_MISSING=$missing \
    CXX=$cxx "$bash" "$script" $targets 2>&1 >/dev/null </dev/null)
  got=$?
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
# Everything there: nothing is said, nothing is run.
check installed none 1000 g++ 0 "" "test coverage" 0 "" ""
# Root installs directly, the lists updated first.
check root none 0 g++ 0 "lintian valgrind" test 0 \
  "$needs
installing them: apt-get install valgrind lintian" \
  "apt-get update -qq
apt-get install -y -qq valgrind lintian"
# A failed install names the command to run.
check root-install-fails none 0 g++ 100 "lintian valgrind" test 1 \
  "$needs
installing them: apt-get install valgrind lintian
make test: apt-get could not install them; run this, $again
  apt-get install valgrind lintian" \
  "apt-get update -qq
apt-get install -y -qq valgrind lintian"
# A user whom sudo lets in without a password installs through it.
check sudo-no-password nopasswd 1000 g++ 0 "lintian valgrind" test 0 \
  "$needs
installing them: sudo apt-get install valgrind lintian" \
  "sudo -n true
sudo apt-get update -qq
apt-get update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq valgrind lintian
apt-get install -y -qq valgrind lintian"
# sudo wants a password and standard input is no terminal: stop at once.
check sudo-asks-no-terminal password 1000 g++ 0 "lintian valgrind" test 1 \
  "$needs
make test: sudo needs a password and there is no terminal to ask it on; run this, $again
  sudo apt-get install valgrind lintian" \
  "sudo -n true"
check no-sudo none 1000 g++ 0 "lintian valgrind" test 1 \
  "$needs
make test: not root, and sudo is not installed; run this, $again
  su -c 'apt-get install valgrind lintian'" ""
# The compiler named by CXX is a package too, and each package is asked
# for once whatever the number of targets that need it.
check clang-compiler none 0 clang++-14 0 "clang-14 gcovr" "test coverage run" 0 \
  "make test coverage run needs these packages, not installed: clang-14 gcovr
installing them: apt-get install clang-14 gcovr" \
  "apt-get update -qq
apt-get install -y -qq clang-14 gcovr"
check unknown-target none 0 g++ 0 "" "test tests" 2 "prerequisites: no target tests" ""

[ "$failures" -eq 0 ]
