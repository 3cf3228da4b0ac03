#!/usr/bin/env bash
# scripts/pg-cluster keeps its cluster to the user who made it.
#
#   pg_cluster_test.sh SCRIPT folders   the folders it refuses (and leaves as
#                                       they were) and the folder it makes
#   pg_cluster_test.sh SCRIPT logins    who gets into a running cluster, and
#                                       the line save-password writes
#
# Exit 0 when every check passed, 1 when one failed, 77 (skipped) without the
# PostgreSQL server, unless KAVRO_REQUIRE_SERVER=1. Checks that need a second
# user (root makes folders of "nobody" and runs psql as "nobody") say why they
# are skipped when not run as root.
set -euo pipefail

script="$(realpath "$1")"
group="$2"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "skipped: the PostgreSQL server is not installed (scripts/setup)"
  [ "${KAVRO_REQUIRE_SERVER:-0}" = 1 ] && exit 1
  exit 77
fi
unset PGPASSWORD PGPASSFILE KAVRO_PG_DIR KAVRO_PG_PORT

failed=0
clusters=()
scratch=()

pass() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*"
  failed=1
}
skip() { echo "skipped: $*"; }
# expect WHAT COMMAND...: WHAT holds when the command succeeds.
expect() {
  local what="$1"
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
is_root() { [ "$(id -u)" -eq 0 ]; }

cleanup() {
  local dir
  for dir in "${clusters[@]}"; do "$script" remove "$dir" >/dev/null 2>&1 || true; done
  for dir in "${scratch[@]}"; do rm -rf -- "$dir"; done
}
trap cleanup EXIT

# new_scratch VAR: a new private folder of this test in VAR, removed at its end.
new_scratch() {
  printf -v "$1" '%s' "$(mktemp -d -t kavro-pg-cluster-test.XXXXXX)"
  scratch+=("${!1}")
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}
port_free() { ! port_in_use "$1"; }

# Everything under a folder, links not followed: names, modes, owners, sizes,
# times, link targets and file contents.
fingerprint() {
  find "$1" -printf '%p %m %u %s %T@ %l\n' | sort
  find "$1" -type f -exec sha256sum {} + | sort
}

# ---- folders ----

# Each setup makes PATH, and what the script must leave alone, in the folder
# it is given.
link_to_own_folder() {
  mkdir -m 0700 "$1/target"
  echo keep >"$1/target/keep"
  ln -s target "$1/path"
}
link_to_nothing() { ln -s missing "$1/path"; }
link_to_file() {
  echo secret >"$1/secret"
  chmod 0600 "$1/secret"
  ln -s secret "$1/path"
}
open_folder() { mkdir -m "$2" "$1/path"; }
file_at_path() { echo text >"$1/path"; }
full_folder() {
  mkdir -m 0700 "$1/path"
  echo other >"$1/path/notes"
}
open_parent() {
  mkdir "$1/parent"
  chmod 0777 "$1/parent"
}
# A folder of another user with a link where the script writes its log: the
# way a root file was once overwritten.
folder_of_nobody() {
  echo secret >"$1/secret"
  chmod 0600 "$1/secret"
  mkdir -m 0700 "$1/path"
  ln -s ../secret "$1/path/initdb.log"
  chown -h nobody "$1/path" "$1/path/initdb.log"
}

refusal_cases=(
  # command | path in CASE | setup | message | needs root
  "start|path|link_to_own_folder|is a symbolic link|"
  "start|path|link_to_nothing|is a symbolic link|"
  "start|path|link_to_file|is a symbolic link|"
  "remove|path|link_to_own_folder|is a symbolic link|"
  "start|path|open_folder 0755|open to group or others|"
  "start|path|open_folder 0770|open to group or others|"
  "start|path|open_folder 0701|open to group or others|"
  "stop|path|open_folder 0750|open to group or others|"
  "start|path|file_at_path|is not a folder|"
  "start|path|full_folder|holds no cluster and is not empty|"
  "start|parent/cluster|open_parent|may be changed by any user|"
  "start|path|folder_of_nobody|belongs to another user|root"
  "remove|path|folder_of_nobody|belongs to another user|root"
)

# One row of refusal_cases, in a new folder of its own: refused with the
# message, nothing in that folder changed, no server started.
check_refusal() {
  local command="$1" path="$2" setup="$3" message="$4" port="$5" place words before output
  local what="$command $setup ($path)"
  new_scratch place
  read -r -a words <<<"$setup"
  "${words[0]}" "$place" "${words[@]:1}"
  before="$(fingerprint "$place")"
  if output="$("$script" "$command" "$place/$path" "$port" 2>&1)"; then
    fail "$what was not refused: $output"
  elif [[ "$output" != *"$message"* ]]; then
    fail "$what was refused for another reason: $output"
  else
    pass "$what refused: $output"
  fi
  expect "$what left its folder as it was" test "$(fingerprint "$place")" = "$before"
  expect "$what started no server" port_free "$port"
}

check_refusals() {
  local port row command path setup message root
  port="$("$script" free-port 25600)"
  for row in "${refusal_cases[@]}"; do
    IFS='|' read -r command path setup message root <<<"$row"
    if [ -n "$root" ] && ! is_root; then
      skip "$command $setup: making a folder of another user needs root"
      continue
    fi
    check_refusal "$command" "$path" "$setup" "$message" "$port"
  done
}

# The owner of a cluster folder: this user, or the server's user under root.
folder_owner() {
  if is_root; then echo postgres; else id -un; fi
}

# A private folder and private files: owner, mode, and nothing in it that
# group or others may use.
check_private_folder() {
  local dir="$1" owner mode open passfile
  owner="$(folder_owner)"
  mode="$(stat -c '%U %a' -- "$dir")"
  expect "$dir is $owner's, 0700 ($mode)" test "$mode" = "$owner 700"
  open="$(find "$dir" -maxdepth 1 -perm /077 -printf '%P %m ')"
  expect "nothing in $dir is open to group or others (${open:-none})" test -z "$open"
  passfile="$("$script" passfile "$dir")"
  expect "the password file $passfile is in $dir" test "$passfile" = "$(cd "$dir" && pwd)/pgpass"
  mode="$(stat -c '%U %a %F' -- "$passfile")"
  expect "the password file is $owner's, 0600 ($mode)" test "$mode" = "$owner 600 regular file"
  if grep -Eq '^[^#]*[[:space:]]trust([[:space:]]|$)' "$dir/data/pg_hba.conf"; then
    fail "pg_hba.conf of $dir lets someone in without a password"
  else
    pass "pg_hba.conf of $dir has no password-free line"
  fi
}

# A folder of a new name, parents included, as the demo's default is made.
check_new_folder() {
  local parent dir port url
  new_scratch parent
  chmod 0711 "$parent" # the server's user passes through when run as root
  dir="$parent/made/cluster"
  port="$("$script" free-port 25610)"
  clusters+=("$dir")
  if ! url="$("$script" start "$dir" "$port" 2>&1)"; then
    fail "start in a new folder: $url"
    return
  fi
  expect "start in a new folder prints $url" test "$url" = "postgresql://kavro@127.0.0.1:$port/postgres"
  check_private_folder "$dir"
  "$script" remove "$dir"
  expect "remove deletes $dir" test ! -e "$dir"
}

# ---- logins ----

# psql on the cluster's maintenance database; extra settings go first (env).
try_login() {
  local user="$1" host="$2" port="$3"
  shift 3
  (cd / && env "$@" "$bin/psql" -X -w -A -t -h "$host" -p "$port" -U "$user" -d postgres \
    -c 'SELECT current_user' 2>&1)
}

check_own_login() {
  local dir="$1" port="$2" passfile rights
  passfile="$("$script" passfile "$dir")"
  rights="$(PGPASSFILE="$passfile" "$bin/psql" -X -w -A -t "$("$script" url "$dir")" \
    -c "SELECT rolsuper, rolcreatedb, rolcreaterole FROM pg_roles WHERE rolname = current_user" 2>&1)"
  if [ "$rights" = "f|t|t" ]; then
    pass "the URL's login gets in with its password file: no superuser, creates databases and roles"
  else
    fail "the URL's login with its password file: $rights"
  fi
}

login_refusals=(
  # user | host (socket: the cluster's socket folder) | settings | message
  "kavro|127.0.0.1|PGPASSFILE=/nonexistent|no password supplied"
  "kavro_admin|127.0.0.1|PGPASSFILE=/nonexistent|no password supplied"
  "kavro|socket|PGPASSFILE=/nonexistent|no password supplied"
  "kavro_admin|socket|PGPASSFILE=/nonexistent|no password supplied"
  "kavro|127.0.0.1|PGPASSWORD=wrong|password authentication failed"
  "kavro_admin|127.0.0.1|PGPASSWORD=wrong|password authentication failed"
  "postgres|127.0.0.1|PGPASSFILE=/nonexistent|no password supplied"
)

check_login_refusals() {
  local dir="$1" port="$2" row user host settings message output
  for row in "${login_refusals[@]}"; do
    IFS='|' read -r user host settings message <<<"$row"
    [ "$host" != socket ] || host="$dir/socket"
    if output="$(try_login "$user" "$host" "$port" "$settings")"; then
      fail "$user on $host with $settings got in"
    elif [[ "$output" != *"$message"* ]]; then
      fail "$user on $host with $settings failed for another reason: $output"
    else
      pass "$user on $host with $settings refused"
    fi
  done
}

# As another user: no way to the password files or the socket, and no login
# without them.
check_other_user() {
  local dir="$1" port="$2" user host message output
  if ! is_root; then
    skip "logins of another user: running psql as another user needs root"
    return
  fi
  if runuser -u nobody -- cat "$dir/pgpass" >/dev/null 2>&1; then
    fail "nobody reads $dir/pgpass"
  else
    pass "nobody cannot read the password file"
  fi
  for row in "kavro|127.0.0.1|no password supplied" "kavro_admin|127.0.0.1|no password supplied" \
    "kavro|$dir/socket|Permission denied"; do
    IFS='|' read -r user host message <<<"$row"
    if output="$(try_login "$user" "$host" "$port" PGPASSFILE="$dir/pgpass" runuser -u nobody --)"; then
      fail "nobody got in as $user on $host"
    elif [[ "$output" != *"$message"* ]]; then
      fail "nobody as $user on $host failed for another reason: $output"
    else
      pass "nobody as $user on $host refused"
    fi
  done
}

# ---- the user's password file ----

# save-password with HOME in a folder of this test; prints nothing, fails
# with the script's message.
save_password() {
  local dir="$1" home="$2"
  shift 2
  env HOME="$home" "$@" "$script" save-password "$dir"
}

check_saved_line() {
  local dir="$1" port="$2" line home other
  line="$(cat "$("$script" passfile "$dir")")"
  new_scratch home

  # No file yet: a new 0600 file with the line.
  if save_password "$dir" "$home" && [ "$(cat "$home/.pgpass")" = "$line" ] &&
    [ "$(stat -c '%a' "$home/.pgpass")" = 600 ]; then
    pass "save-password makes a 0600 ~/.pgpass with the line"
  else
    fail "save-password into a missing ~/.pgpass: $(stat -c '%a' "$home/.pgpass" 2>&1)"
  fi

  # Other lines stay, in their order; the old line of this login and port goes.
  printf '%s\n' "# servers" "db.example:5432:*:alice:s3cret" "127.0.0.1:$port:*:kavro:old" \
    "127.0.0.1:$((port + 1)):*:kavro:other" >|"$home/.pgpass"
  save_password "$dir" "$home" || fail "save-password over an older line"
  save_password "$dir" "$home" || fail "save-password a second time"
  local expected
  expected="$(printf '%s\n' "# servers" "db.example:5432:*:alice:s3cret" \
    "127.0.0.1:$((port + 1)):*:kavro:other" "$line")"
  if [ "$(cat "$home/.pgpass")" = "$expected" ]; then
    pass "save-password replaces only its own line, once"
  else
    fail "save-password left: $(cat "$home/.pgpass")"
  fi
  local login
  login="$(try_login kavro 127.0.0.1 "$port" PGPASSFILE="$home/.pgpass")"
  expect "the saved line logs in ($login)" test "$login" = kavro

  # A stricter mode is kept.
  printf '%s\n' "127.0.0.1:$port:*:kavro:old" >|"$home/.pgpass"
  chmod 0400 "$home/.pgpass"
  save_password "$dir" "$home" || fail "save-password into a 0400 file"
  expect "save-password keeps a 0400 file 0400 (mode $(stat -c '%a' "$home/.pgpass"))" \
    test "$(stat -c '%a' "$home/.pgpass")" = 400 -a "$(cat "$home/.pgpass")" = "$line"

  # PGPASSFILE names the file that libpq reads; ~/.pgpass stays as it is.
  new_scratch other
  save_password "$dir" "$home" PGPASSFILE="$other/passwords" || fail "save-password into PGPASSFILE"
  expect "save-password writes \$PGPASSFILE" test "$(cat "$other/passwords")" = "$line"

  # A link at ~/.pgpass is refused, and its target stays.
  local linked before
  new_scratch linked
  echo "db.example:5432:*:alice:s3cret" >"$linked/real"
  ln -s "$linked/real" "$linked/.pgpass"
  before="$(fingerprint "$linked")"
  if save_password "$dir" "$linked" 2>/dev/null; then
    fail "save-password wrote through a link"
  else
    pass "save-password refuses a link at ~/.pgpass"
  fi
  [ "$(fingerprint "$linked")" = "$before" ] || fail "save-password changed a link's target"
}

check_logins() {
  local dir port url
  new_scratch dir # an empty private folder, as scripts/test makes
  port="$("$script" free-port 25620)"
  clusters+=("$dir")
  if ! url="$("$script" start "$dir" "$port" 2>&1)"; then
    fail "start in an empty private folder: $url"
    return
  fi
  check_private_folder "$dir"
  check_own_login "$dir" "$port"
  check_login_refusals "$dir" "$port"
  check_other_user "$dir" "$port"
  check_saved_line "$dir" "$port"
}

case "$group" in
folders)
  check_refusals
  check_new_folder
  ;;
logins) check_logins ;;
*)
  echo "usage: pg_cluster_test.sh SCRIPT folders|logins" >&2
  exit 2
  ;;
esac
if [ "$failed" = 0 ]; then echo "pg-cluster $group: all checks passed"; fi
exit "$failed"
