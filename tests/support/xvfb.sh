# Sourced by the end-to-end scripts that run the real window.
# start_xvfb <work dir> [screen size]: starts Xvfb (1024x768 unless told otherwise) on a display it picks itself (-displayfd), so parallel test runs
# never race for a display number, and exports DISPLAY; the server's pid is left in $xvfb. A server
# that does not come up fails the test.
start_xvfb() {
    local work="$1"
    local screen="${2:-1024x768}"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for i in $(seq 1 200); do
        if [ -s "$work/display" ]; then break; fi
        sleep 0.05
    done
    if [ ! -s "$work/display" ]; then
        echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
}
