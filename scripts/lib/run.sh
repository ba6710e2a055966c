# shellcheck shell=bash
# Shared by scripts/up, scripts/down and scripts/env: the repo root, the run folder a
# call means, and the pids file that records what up started.
# pids file: one line per process, "NAME PID STARTTIME"; STARTTIME is field 22 of
# /proc/PID/stat, so a PID the kernel has since given to another process is never ours.

VELMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The Tango database server's account in a run's private MariaDB (settings VELMORA_DB_USER,
# VELMORA_DB_PASSWORD). MariaDB listens on loopback, which every local user reaches, so the password is
# what keeps them out: scripts/up makes one afresh for each run from /dev/urandom (VELMORA_DB_PASSWORD
# sets it instead) and keeps it in db_password_file, mode 0600 in the folder only its owner may enter,
# from where whatever logs in with it reads it. Not in RUN/env, which users source into their shells
# and export to all they start; never on a command line, which every local user can read.
DB_USER=${VELMORA_DB_USER:-tango}

# db_password_file RUN -> the file that holds RUN's password (scripts/down removes it with RUN/mysql).
db_password_file() {
  printf '%s\n' "$1/mysql/tango-password"
}

# load_db_password RUN: sets DB_PASSWORD to RUN's password, byte for byte (a set one may end in a
# newline, which a command substitution would drop); fails when the run has none.
load_db_password() {
  DB_PASSWORD=
  { IFS= read -r -d '' DB_PASSWORD || [ -n "$DB_PASSWORD" ]; } <"$(db_password_file "$1")"
}

# resolve_run_dir [DIR] -> absolute path (default build/run under the repo root)
resolve_run_dir() {
  realpath -m -- "${1:-$VELMORA_ROOT/build/run}"
}

# proc_field PID -> "STATE STARTTIME" of a live process; fails when there is none.
proc_field() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # Drop "pid (comm) " first: comm may contain spaces or parentheses.
  read -ra fields <<<"${stat##*) }"
  echo "${fields[0]} ${fields[19]}"
}

proc_starttime() {
  local f
  f=$(proc_field "$1") || return 1
  echo "${f#* }"
}

# recorded_alive PID STARTTIME: is this still the process we started (and not a zombie)?
recorded_alive() {
  local f
  f=$(proc_field "$1") || return 1
  [ "${f% *}" != Z ] && [ "${f#* }" = "$2" ]
}

# remove_db_files RUN: the private MariaDB's folder (RUN/mysql), and the socket folder that scripts/up
# made for a deep run folder, as recorded there. Only what up made there is removed: the socket,
# then the folder if that leaves it empty.
remove_db_files() {
  local private=$1/mysql dir
  if [ -f "$private/socket-dir" ]; then
    dir=$(cat -- "$private/socket-dir")
    case $dir in
      /tmp/velmora-mysql.*)
        rm -f -- "$dir/mysql.sock"
        rmdir -- "$dir" 2>/dev/null || true
        ;;
    esac
  fi
  rm -rf -- "$private"
}

# sanitizer_path PATH -> PATH quoted for a sanitizer's options (LSAN_OPTIONS=suppressions=...), which
# are split at spaces and colons outside quotes and have no escapes: a path holding both kinds of
# quote cannot be written there.
sanitizer_path() {
  case $1 in
    *\"*\'* | *\'*\"*) echo "sanitizer options cannot name a path holding both quotes: $1" >&2; return 1 ;;
    *\"*) printf "'%s'" "$1" ;;
    *) printf '"%s"' "$1" ;;
  esac
}
