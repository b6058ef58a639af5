#!/usr/bin/env bash
# Starts the tests' own DX cluster node (cluster_node.py) on free ports of 127.0.0.1, runs the
# test program given with LOXALON_CLUSTER_PORT (the DXSpider node), LOXALON_CLUSTER_CC_PORT
# (the CC Cluster node) and LOXALON_CLUSTER_SILENT_PORT (a node that never speaks) set, and
# stops the node by its pid.
set -euo pipefail
here=$(dirname "$0")
source "$here/../support/daemons.sh"
dxspider=$(free_port)
cc=$(free_port)
silent=$(free_port)
log=$(mktemp)
python3 "$here/cluster_node.py" --dxspider "$dxspider" --cc "$cc" --silent "$silent" >"$log" 2>&1 &
node_pid=$!
trap 'kill "$node_pid" 2>/dev/null || true; wait "$node_pid" 2>/dev/null || true; rm -f "$log"' EXIT
for port in "$dxspider" "$cc" "$silent"; do
    await cluster_node "$node_pid" "$log" 60 port_open "$port"
done
LOXALON_CLUSTER_PORT=$dxspider LOXALON_CLUSTER_CC_PORT=$cc LOXALON_CLUSTER_SILENT_PORT=$silent "$@"
