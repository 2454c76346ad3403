#!/bin/sh
# Lays out the network of a fresh, private network namespace for the
# reports' tests: two links with gateways, an alias label, a multipath
# default, an IPv4 default through an IPv6 router, a tunnel, a link without
# carrier, a default behind many IPv6 routes, and defaults that are not the
# machine's (another table, a source-specific route). Run it only inside
# `unshare -n`: it changes the namespace it runs in.
#
# `netns.sh plain` lays out the same links and addresses with only the
# gateways that the kernel's older tables tell as well as netlink: one
# default a family and link, in the main table. `netns.sh bare` brings up
# the loopback link alone.
#
# The kernel must make veth pairs and tun devices. Where it cannot, the
# script says which it lacks and exits with 77, which the tests take for a
# skip; any other failure fails them.
set -e
if ! ip link add qprobe0 type veth peer name qprobe1 2> /dev/null; then
  echo "this kernel makes no veth pairs (CONFIG_VETH)" >&2
  exit 77
fi
ip link delete qprobe0
if ! ip tuntap add dev qprobe2 mode tun 2> /dev/null; then
  echo "this kernel makes no tun devices (CONFIG_TUN, /dev/net/tun)" >&2
  exit 77
fi
ip tuntap del dev qprobe2 mode tun
ip link set lo up
[ "$1" = bare ] && exit 0
ip link add v0 address 02:00:00:00:00:01 type veth peer name v0p address 02:00:00:00:01:01
ip link add v1 address 02:00:00:00:00:02 type veth peer name v1p address 02:00:00:00:01:02
ip link add v2 address 02:00:00:00:00:03 type veth peer name v2p address 02:00:00:00:01:03
ip tuntap add dev tun0 mode tun
for link in v0 v0p v1 v1p v2 tun0; do ip link set "$link" up; done

ip address add 10.1.0.2/24 dev v0
ip address add 10.2.0.2/16 dev v0 label v0:1
ip address add 2001:db8:1::2/64 dev v0 nodad
ip address add 10.3.0.2/24 dev v1
ip address add 2001:db8:3::2/64 dev v1 nodad
ip address add 10.4.0.2/24 dev v2
ip address add 10.8.0.1 peer 10.8.0.2 dev tun0

if [ "$1" = plain ]; then
  ip route add default via 10.1.0.1 dev v0
  ip route add default via 10.3.0.1 dev v1 metric 100
  ip -6 route add default via 2001:db8:1::1 dev v0
  ip -6 route add default via fe80::1 dev v1 metric 100
  exit 0
fi
ip route add default nexthop via 10.1.0.1 dev v0 nexthop via 10.3.0.1 dev v1
ip -4 route add default via inet6 fe80::1 dev v1 metric 200
ip route add default via 10.1.0.254 dev v0 table 100
i=0
while [ $i -lt 80 ]; do
  ip -6 route add 2001:db8:100:$i::/64 via 2001:db8:1::1 dev v0
  i=$((i + 1))
done
ip -6 route add default via 2001:db8:1::1 dev v0 metric 1024
ip -6 route add default via 2001:db8:1::1 dev v0 metric 2048
ip -6 route add default from 2001:db8:9::/64 via 2001:db8:3::9 dev v1
ip -6 route add default via 2001:db8:3::1 dev v1 table 100
