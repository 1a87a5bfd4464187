# Services that the tests need, for scripts/test.sh to source: a throwaway
# PostgreSQL 15 server on 127.0.0.1 with its data in a temporary folder, and an
# Xvfb display server of its own for the desktop window's test.
#   services_up    start both, create the database lestra_test, export
#                  LESTRA_TEST_PG and LESTRA_TEST_DISPLAY
#   services_down  stop them and remove the folders
# By hand: source scripts/services.sh; services_up; ctest ...; services_down

# PostgreSQL 15 of Debian 12; another installed version will do as well.
if [ -z "${LESTRA_PG_BIN:-}" ]; then
  LESTRA_PG_BIN=/usr/lib/postgresql/15/bin
  if [ ! -x "$LESTRA_PG_BIN/initdb" ]; then
    for _v in $(ls /usr/lib/postgresql 2>/dev/null | sort -rn); do
      if [ -x "/usr/lib/postgresql/$_v/bin/initdb" ]; then
        LESTRA_PG_BIN=/usr/lib/postgresql/$_v/bin
        break
      fi
    done
  fi
fi

_lestra_pg_as_owner() {
  # initdb and the server refuse to run as root
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

_lestra_port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

services_up() {
  _lestra_pg_up || return 1
  _lestra_xvfb_up
}

services_down() {
  _lestra_xvfb_down
  _lestra_pg_down
}

# Xvfb picks a free display itself (-displayfd) and reports it once it accepts
# connections. Without Xvfb the desktop window's test fails and says why.
_lestra_xvfb_up() {
  if [ -n "${LESTRA_XVFB_PID:-}" ]; then
    echo "services: Xvfb already running (${LESTRA_TEST_DISPLAY})" >&2
    return 0
  fi
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "services: Xvfb not found; install the package xvfb (scripts/install-deps.sh)" >&2
    return 0
  fi
  LESTRA_XVFB_DIR=$(mktemp -d "${TMPDIR:-/tmp}/lestra-xvfb.XXXXXX")
  export LESTRA_XVFB_DIR
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
      3>"$LESTRA_XVFB_DIR/display" >"$LESTRA_XVFB_DIR/xvfb.log" 2>&1 &
  LESTRA_XVFB_PID=$!
  export LESTRA_XVFB_PID
  local _i
  for _i in $(seq 1 100); do
    [ -s "$LESTRA_XVFB_DIR/display" ] && break
    kill -0 "$LESTRA_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$LESTRA_XVFB_DIR/display" ]; then
    echo "services: Xvfb did not start:" >&2
    cat "$LESTRA_XVFB_DIR/xvfb.log" >&2 || true
    _lestra_xvfb_down
    return 0
  fi
  export LESTRA_TEST_DISPLAY=":$(head -n 1 "$LESTRA_XVFB_DIR/display")"
  echo "services: Xvfb on display $LESTRA_TEST_DISPLAY (LESTRA_TEST_DISPLAY)" >&2
}

_lestra_xvfb_down() {
  if [ -n "${LESTRA_XVFB_PID:-}" ]; then
    kill "$LESTRA_XVFB_PID" 2>/dev/null || true
    wait "$LESTRA_XVFB_PID" 2>/dev/null || true
  fi
  [ -n "${LESTRA_XVFB_DIR:-}" ] && rm -rf "$LESTRA_XVFB_DIR"
  unset LESTRA_XVFB_PID LESTRA_XVFB_DIR LESTRA_TEST_DISPLAY
}

_lestra_pg_up() {
  if [ -n "${LESTRA_PG_DIR:-}" ]; then
    echo "services: PostgreSQL already running (${LESTRA_TEST_PG})" >&2
    return 0
  fi
  if [ ! -x "$LESTRA_PG_BIN/initdb" ]; then
    echo "services: $LESTRA_PG_BIN/initdb not found; install the package postgresql (scripts/install-deps.sh)" >&2
    return 1
  fi
  LESTRA_PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/lestra-pg.XXXXXX")
  export LESTRA_PG_DIR
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$LESTRA_PG_DIR"
  fi
  if ! _lestra_pg_as_owner "$LESTRA_PG_BIN/initdb" -D "$LESTRA_PG_DIR/data" -U lestra --auth=trust \
      -E UTF8 --no-locale >"$LESTRA_PG_DIR/initdb.log" 2>&1; then
    echo "services: initdb failed:" >&2
    cat "$LESTRA_PG_DIR/initdb.log" >&2
    _lestra_pg_down
    return 1
  fi
  local port started=""
  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    _lestra_port_in_use "$port" && continue
    if _lestra_pg_as_owner "$LESTRA_PG_BIN/pg_ctl" -D "$LESTRA_PG_DIR/data" -l "$LESTRA_PG_DIR/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $LESTRA_PG_DIR -c fsync=off -c max_connections=200" \
        start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ -z "$started" ]; then
    echo "services: the PostgreSQL server did not start:" >&2
    tail -n 20 "$LESTRA_PG_DIR/server.log" >&2 || true
    _lestra_pg_down
    return 1
  fi
  if ! _lestra_pg_as_owner "$LESTRA_PG_BIN/createdb" -h 127.0.0.1 -p "$port" -U lestra -E UTF8 lestra_test; then
    echo "services: createdb failed" >&2
    _lestra_pg_down
    return 1
  fi
  export LESTRA_TEST_PG="host=127.0.0.1 port=$port user=lestra dbname=lestra_test"
  echo "services: PostgreSQL on 127.0.0.1:$port (LESTRA_TEST_PG=\"$LESTRA_TEST_PG\")" >&2
}

_lestra_pg_down() {
  if [ -n "${LESTRA_PG_DIR:-}" ]; then
    if [ -f "$LESTRA_PG_DIR/data/postmaster.pid" ]; then
      _lestra_pg_as_owner "$LESTRA_PG_BIN/pg_ctl" -D "$LESTRA_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$LESTRA_PG_DIR"
  fi
  unset LESTRA_PG_DIR LESTRA_TEST_PG
}
