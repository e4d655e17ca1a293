# Sourced by the scripts that start Xvfb servers: the screen they give them, and a server of a
# script's own.
# 24-bit colour, as Vulkan presentation needs, and room for a 640 x 480 window at any test position.
readonly XVFB_SCREEN="-screen 0 1280x1024x24"

# start_own_xvfb LOG [SERVER OPTIONS...]: starts an Xvfb server of the caller's own, its output in LOG,
# and once it accepts clients sets xvfb_pid and DISPLAY; returns 1 when it did not start within 30 s.
# The server picks a free display number itself and writes it when ready, so servers starting at
# the same time do not race for one.
start_own_xvfb() {
  local log=$1
  shift
  local ready
  ready=$(mktemp)
  # shellcheck disable=SC2086 # the screen option is several words
  Xvfb -displayfd 3 $XVFB_SCREEN -nolisten tcp "$@" 3>"$ready" >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    [[ -s $ready ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  local number
  number=$(tr -d '[:space:]' <"$ready")
  rm -f "$ready"
  [[ -n $number ]] || return 1
  export DISPLAY=:$number
  unset XAUTHORITY
}
