#!/usr/bin/env bash
# Runs the Winsock and NetBIOS tests in network namespaces of their own,
# each with its own host name "zkr9-host", hosts file and no resolver, and a
# copy of the test prefix (items-prefix.sh) whose server starts inside:
#   two   a veth pair zkr9-a / zkr9-b with set MACs and documentation-range
#         addresses
#   none  no interface but the loopback, down
#   routed  the pair again, zkr9-a with a second address and the default
#         route through 192.0.2.254, and a resolver file naming two DNS
#         servers
# unshare needs root (as in CI); elsewhere the tests are skipped, saying so.
#   items-netns.sh PROGRAM.exe
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
program=$1

if [ "$(id -u)" != 0 ] || ! unshare -n -u -m true 2>/dev/null; then
    echo "SKIPPED: the network namespace tests need root (unshare -n -u -m)"
    exit 0
fi

# The shared prefix, its server and the display are made out here, so that
# nothing shared is ever started inside a namespace.
"$root/scripts/wine-run" "$program" --gtest_list_tests >/dev/null

etc=$(mktemp -d)
trap 'rm -rf "$etc"' EXIT
printf '127.0.0.1\tlocalhost\n' > "$etc/hosts"
: > "$etc/resolv.conf"
printf 'nameserver 192.0.2.53\nnameserver 198.51.100.53\n' > "$etc/resolv-routed.conf"

in_namespace() {
    local layout=$1 filter=$2
    ZKR_NETNS=$layout ZKR_SHARED_PREFIX_READY=1 unshare -n -u -m -- bash -s "$layout" "$etc" \
        "$here/items-prefix.sh" "$program" "--gtest_filter=$filter" <<'SCRIPT'
set -euo pipefail
layout=$1 etc=$2
shift 2
hostname zkr9-host
mount --bind "$etc/hosts" /etc/hosts
if [ "$layout" = routed ]; then
    mount --bind "$etc/resolv-routed.conf" /etc/resolv.conf
else
    mount --bind "$etc/resolv.conf" /etc/resolv.conf
fi
if [ "$layout" = two ] || [ "$layout" = routed ]; then
    ip link add zkr9-a address 00:40:05:1a:2b:ff type veth peer name zkr9-b address 02:00:5e:00:53:01
    ip addr add 192.0.2.1/24 dev zkr9-a
    ip addr add 198.51.100.1/24 dev zkr9-b
    ip link set zkr9-a up
    ip link set zkr9-b up
fi
if [ "$layout" = routed ]; then
    ip addr add 203.0.113.9/26 dev zkr9-a
    # The default route that Wine reports as the gateway (it reports no
    # other route's), and the two halves of the address space unreachable:
    # with the default route alone, every run of ZKR.exe here took 30 s
    # longer (measured; something reaches out through a gateway that is
    # not there), refused at once this way.
    ip route add default via 192.0.2.254 dev zkr9-a
    ip route add unreachable 0.0.0.0/1
    ip route add unreachable 128.0.0.0/1
fi
exec "$@"
SCRIPT
}

in_namespace two 'NetnsTwoAdapters.*'
in_namespace none 'NetnsNoAdapter.*'
in_namespace routed 'NetnsRouted.*'
