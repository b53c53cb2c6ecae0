#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# mpirun's remote shell (plm_rsh_agent) for hosts made of network namespaces: `HOST COMMAND...`
# runs COMMAND as a remote shell would, inside the namespace $TOLVARIN_NETNS_PREFIX$HOST and with
# HOST as its host name, in a UTS namespace of its own that the processes it starts share.
host=$1
shift
exec ip netns exec "$TOLVARIN_NETNS_PREFIX$host" unshare --uts -- \
    sh -c 'hostname "$0" && eval "$*"' "$host" "$@"
