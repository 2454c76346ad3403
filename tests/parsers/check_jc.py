#!/usr/bin/env python3
"""The reports as the parsers that administrators use for the Windows tools'
text read them: jc's systeminfo, ipconfig and netstat parsers, each field
against what ip, ss and the kernel tell of the same machine.

    check_jc.py namespace|sandbox QELINFO NOSLEEP NONETLINK
    check_jc.py fixtures FIXTURE_REPORTS

Run it as root in a private network and mount namespace (unshare --net
--mount): it lays out the namespace's network, holds a connection in every
TCP state, and mounts a resolv.conf of its own. In the sandbox the program
runs with netlink refused and /proc hidden: no parser may fail on the
reports, invent a row, or take the word "unavailable" for an address, a
gateway or a server, and a person still reads the word. The fixtures'
machines, printed by FIXTURE_REPORTS, are read whole: every adapter,
address, gateway, server, row and date of their text.
"""
import ipaddress
import json
import os
import socket
import subprocess
import sys
import tempfile
import time

import jc

SERVERS = ["10.10.0.53", "2001:db8:b::53", "10.11.0.53"]
SEARCH = ["corp.example", "lab.example"]


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs).stdout


def iproute(*args):
    return json.loads(run("ip", "-j", *args) or "[]")


# The network: two connected adapters, each of both families, one with a
# temporary and one with link-local addresses of its own; two defaults of
# each family; a disconnected adapter; a tunnel; and three name servers, one
# on a0 and two on a1, as the main table reaches them.
LAYOUT = """
ip link set lo up
ip link add a0 address 02:00:00:00:0a:01 type veth peer name a0p address 02:00:00:00:0a:02
ip link add a1 address 02:00:00:00:0b:01 type veth peer name a1p address 02:00:00:00:0b:02
ip link add a2 address 02:00:00:00:0c:01 type veth peer name a2p address 02:00:00:00:0c:02
ip tuntap add dev t0 mode tun
for link in a0 a0p a1 a1p a2; do
  ip link set "$link" addrgenmode none
  sysctl -qw net.ipv6.conf.$link.accept_dad=0 net.ipv6.conf.$link.use_tempaddr=2
done
for link in a0 a0p a1 a1p a2 t0; do ip link set "$link" up; done
ip address add 10.10.0.2/24 dev a0 valid_lft 3600 preferred_lft 3600
ip address add 2001:db8:a::2/64 dev a0 mngtmpaddr nodad valid_lft 86400 preferred_lft 14400
ip address add fe80::a/64 dev a0 nodad
ip address add fe80::b/64 dev a0p nodad
ip address add 10.11.0.2/24 dev a1
ip address add 10.12.0.2/16 dev a1
ip address add 2001:db8:b::2/64 dev a1 nodad
ip address add 10.13.0.2/24 dev a2
ip address add 10.8.0.1 peer 10.8.0.2 dev t0
ip route add default via 10.10.0.1 dev a0 metric 100
ip route add default via 10.11.0.1 dev a1 metric 200
ip -6 route add default via 2001:db8:a::1 dev a0 metric 100
ip -6 route add default via fe80::1 dev a1 metric 200
"""


def layout():
    run("sh", "-ec", LAYOUT)
    resolv = tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False)
    resolv.write("search " + " ".join(SEARCH) + "\n")
    resolv.write("".join("nameserver %s\n" % server for server in SERVERS))
    resolv.close()
    run("mount", "--bind", resolv.name, "/etc/resolv.conf")
    # The namespace's own sysfs, as a container has it.
    run("mount", "-t", "sysfs", "sysfs", "/sys")


class Nft:
    """Drops of the peer's packets, by port, that hold a connection in a
    state that a dropped segment leaves it in."""

    def __init__(self):
        run("nft", "add", "table", "inet", "peer")
        run("nft", "add", "chain", "inet", "peer", "in",
            "{ type filter hook input priority 0; }")

    def drop(self, match):
        echoed = run("nft", "--echo", "--handle", "add", "rule", "inet", "peer", "in",
                     *match.split(), "drop")
        return echoed.rsplit("# handle", 1)[1].split()[0]

    def allow(self, handle):
        run("nft", "delete", "rule", "inet", "peer", "in", "handle", handle)


def waitfor(state, port, seconds=10):
    """Until ss lists a connection in the state on the port, or the time is up."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if run("ss", "-tanH", "state", state, "( sport = :%d or dport = :%d )" % (port, port)).strip():
            return True
        time.sleep(0.05)
    return False


def pair(family, server, client, port):
    """A connection from client to server:port, both ends held."""
    listener = socket.socket(family, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((server, port) if family == socket.AF_INET else (server, port, 0, 0))
    listener.listen(8)
    near = socket.socket(family, socket.SOCK_STREAM)
    near.bind((client, 0))
    near.connect(listener.getsockname())
    far, _ = listener.accept()
    listener.close()
    return [near, far]


def holdstates():
    """A connection in each state that netstat lists, between addresses and
    ports that differ at both ends; returns what must stay open."""
    nft = Nft()
    held = []
    held += pair(socket.AF_INET, "10.11.0.2", "10.10.0.2", 4001)  # ESTABLISHED
    held += pair(socket.AF_INET6, "2001:db8:b::2", "2001:db8:a::2", 4001)
    # Over the veth pair, each end on its own link.
    a0, a0p = socket.if_nametoindex("a0"), socket.if_nametoindex("a0p")
    listener = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
    listener.bind(("fe80::a", 4010, 0, a0))
    listener.listen(1)
    near = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
    near.bind(("fe80::b", 0, 0, a0p))
    near.connect(("fe80::a", 4010, 0, a0p))
    held += [near, listener.accept()[0], listener]

    nft.drop("tcp dport 4002")  # SYN_SENT
    syn = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    syn.setblocking(False)
    syn.connect_ex(("10.11.0.2", 4002))
    held.append(syn)

    # SYN_RECEIVED: the handshake's last ACK never reaches the listener.
    nft.drop("tcp dport 4003 tcp flags & (syn | ack) == ack")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("10.11.0.2", 4003))
    listener.listen(8)
    client = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    client.bind(("10.10.0.2", 0))
    client.connect(("10.11.0.2", 4003))
    held += [listener, client]

    near, far = pair(socket.AF_INET, "10.11.0.2", "10.10.0.2", 4004)
    near.shutdown(socket.SHUT_WR)  # FIN_WAIT_2 and CLOSE_WAIT
    held += [near, far]

    near, far = pair(socket.AF_INET6, "2001:db8:b::2", "2001:db8:a::2", 4005)
    far.close()
    near.close()  # TIME_WAIT, at the end that closed second
    waitfor("time-wait", 4005)

    near, far = pair(socket.AF_INET, "10.11.0.2", "10.10.0.2", 4006)
    nft.drop("tcp sport 4006")
    near.shutdown(socket.SHUT_WR)  # FIN_WAIT_1: the FIN's ACK is lost
    held += [near, far]

    near, far = pair(socket.AF_INET, "10.11.0.2", "10.10.0.2", 4007)
    near.shutdown(socket.SHUT_WR)
    waitfor("close-wait", 4007)
    nft.drop("tcp dport 4007")
    far.shutdown(socket.SHUT_WR)  # LAST_ACK: the last ACK is lost
    held += [near, far]

    # CLOSING: both ends close at once; then one FIN goes through and the
    # other end's ACK of it does not.
    near, far = pair(socket.AF_INET, "10.11.0.2", "10.10.0.2", 4008)
    both = [nft.drop("tcp sport 4008"), nft.drop("tcp dport 4008")]
    near.shutdown(socket.SHUT_WR)
    far.shutdown(socket.SHUT_WR)
    nft.allow(both[1])
    held += [near, far]
    for state, port in [("syn-sent", 4002), ("syn-recv", 4003), ("fin-wait-2", 4004),
                        ("fin-wait-1", 4006), ("last-ack", 4007), ("closing", 4008)]:
        if not waitfor(state, port):
            sys.exit("the peer could not hold a connection in %s on port %d" % (state, port))
    return held


def report(program, nosleep, wrapper=()):
    environment = dict(os.environ, LD_PRELOAD=nosleep, LC_ALL="C", TZ="UTC")
    done = subprocess.run([*wrapper, program], stdin=subprocess.DEVNULL, capture_output=True,
                          env=environment, timeout=120)
    if done.returncode != 0:
        sys.exit("the run ended with %d: %s" % (done.returncode, done.stderr[-2000:]))
    return done.stdout.decode("utf-8", "replace")


def sections(text):
    """Each report's text, as its tool writes it, and the notes above
    netstat's table."""
    starts = {"systeminfo": text.find("\nHost Name:") + 1,
              "ipconfig": text.find("\nLinux IP Configuration\n"),
              "getmac": text.find("\nPhysical Address "),
              "notes": text.find("\n\n", text.find("\nPhysical Address ") + 1) + 1,
              "netstat": text.find("\nActive Connections\n") + 1,
              "end": text.find("\n****", text.find("\nActive Connections\n"))}
    order = list(starts)
    if any(starts[name] <= 0 for name in order) or order != sorted(order, key=starts.get):
        sys.exit("the reports are not all there, in order:\n" + text)
    return {name: text[starts[name]:starts[order[i + 1]]] for i, name in enumerate(order[:-1])}


class Problems(list):
    def expect(self, got, wanted, what):
        if got != wanted:
            self.append("%s: jc read %r, the machine holds %r" % (what, got, wanted))


def scoped(address, links):
    """An address as the Windows tools write it: a link-local one with
    its link's index."""
    address, _, scope = address.partition("%")
    if scope and not scope.isdigit():
        scope = str(links[scope])
    return address + ("%" + scope if scope else "")


def check_ipconfig(text, problems):
    parsed = jc.parse("ipconfig", text, quiet=True)
    links = {link["ifname"]: link["ifindex"] for link in iproute("link")}
    adapters = {adapter["name"]: adapter for adapter in parsed["adapters"]}
    problems.expect(sorted(adapters), sorted(links), "the adapters")
    problems.expect(parsed["dns_suffix_search_list"], SEARCH, "the suffix search list")
    gateways = {}
    for family in ("-4", "-6"):
        for route in iproute(family, "route", "show", "table", "main", "default"):
            gateways.setdefault((route["dev"], family), []).append(
                scoped(route["gateway"] + ("%" + route["dev"] if route["gateway"].startswith("fe80")
                                           else ""), links))
    servers = {}
    for server in SERVERS:
        servers.setdefault(iproute("route", "get", server)[0]["dev"], []).append(server)
    for link in iproute("address"):
        name = link["ifname"]
        adapter = adapters.get(name)
        if adapter is None:
            continue
        connected = "UP" in link["flags"] and "LOWER_UP" in link["flags"]
        if not connected:
            problems.expect(adapter["media_state"], "Media disconnected", name + "'s state")
            continue
        held = {"ipv4": [], "ipv6": [], "temporary": [], "linklocal": []}
        for address in link["addr_info"]:
            if address["family"] == "inet":
                held["ipv4"].append((address["local"],
                                     str(ipaddress.ip_network("0.0.0.0/%d" % address["prefixlen"])
                                         .netmask)))
            elif address["scope"] == "link":
                held["linklocal"].append((address["local"], link["ifindex"]))
            else:
                held["temporary" if address.get("temporary") else "ipv6"].append(address["local"])
        problems.expect([(a["address"], a["subnet_mask"]) for a in adapter["ipv4_addresses"]],
                        held["ipv4"], name + "'s IPv4 addresses")
        problems.expect([a["address"] for a in adapter["ipv6_addresses"]], held["ipv6"],
                        name + "'s IPv6 addresses")
        problems.expect([a["address"] for a in adapter["temporary_ipv6_addresses"]],
                        held["temporary"], name + "'s temporary addresses")
        problems.expect([(a["address"], a["prefix_length"])
                         for a in adapter["link_local_ipv6_addresses"]],
                        held["linklocal"], name + "'s link-local addresses")
        problems.expect(adapter["default_gateways"],
                        gateways.get((name, "-6"), []) + gateways.get((name, "-4"), []),
                        name + "'s gateways")
        problems.expect(adapter["dns_servers"], servers.get(name, []), name + "'s name servers")
    for name, minimum in [("a0", 1), ("a1", 2)]:
        if len(servers.get(name, [])) != minimum:
            problems.append("the layout puts %r on %s" % (servers.get(name), name))


# ss's words for the states, and the Windows tool's.
STATES = {"ESTAB": "ESTABLISHED", "SYN-SENT": "SYN_SENT", "SYN-RECV": "SYN_RECEIVED",
          "FIN-WAIT-1": "FIN_WAIT_1", "FIN-WAIT-2": "FIN_WAIT_2", "TIME-WAIT": "TIME_WAIT",
          "CLOSE-WAIT": "CLOSE_WAIT", "LAST-ACK": "LAST_ACK", "CLOSING": "CLOSING"}


def ssrows():
    links = {link["ifname"]: link["ifindex"] for link in iproute("link")}
    rows = set()
    for line in run("ss", "-tanH", "state", "all", "exclude", "listening").splitlines():
        fields = line.split()
        ends = []
        for end in fields[3:5]:
            address, _, port = end.rpartition(":")
            address = address.strip("[]").replace("]%", "%")
            ends += [scoped(address, links), int(port)]
        # ss gives the link of the socket once; the Windows tool, as both
        # ends are on it, gives it to both.
        if ends[2].startswith("fe80") and "%" not in ends[2]:
            ends[2] += "%" + ends[0].partition("%")[2]
        rows.add((*ends, STATES[fields[0]]))
    return rows


def check_netstat(text, before, after, problems):
    parsed = jc.parse("netstat", text, quiet=True)
    rows = set()
    for row in parsed:
        problems.expect(row.get("proto"), "TCP", "a row's protocol")
        rows.add((row["local_address"].strip("[]"), row["local_port_num"],
                  row["foreign_address"].strip("[]"), row["foreign_port_num"], row["state"]))
    problems.expect(len(rows), len(parsed), "the rows, each once")
    # Only what stood still while the program ran is sure to be listed.
    for row in sorted((before & after) - rows, key=str):
        problems.append("a connection that jc did not read: %r" % (row,))
    for row in sorted(rows - (before | after), key=str):
        problems.append("a row of no connection: %r" % (row,))
    states = {row[4] for row in rows}
    for state in STATES.values():
        if state not in states:
            problems.append("no row in " + state)


def check_systeminfo(text, problems):
    parsed = jc.parse("systeminfo", text, quiet=True)
    problems.expect(parsed.get("host_name"), socket.gethostname(), "the host name")
    with open("/proc/meminfo") as meminfo:
        total = int(meminfo.readline().split()[1]) // 1024
    problems.expect(parsed.get("total_physical_memory_mb"), total, "the total memory")
    with open("/proc/stat") as stat:
        btime = next(int(line.split()[1]) for line in stat if line.startswith("btime "))
    problems.expect(parsed.get("system_boot_time_epoch"), btime, "the boot time")
    problems.expect(parsed.get("domain"), "corp.example", "the domain")


def check_sandbox(parts, problems):
    """What the parsers make of a run that could read little: nothing that
    is not there, and the words for what could not be read still there for
    a person."""
    adapters = jc.parse("ipconfig", parts["ipconfig"], quiet=True)["adapters"]
    for adapter in adapters:
        for key in ("ipv4_addresses", "ipv6_addresses", "temporary_ipv6_addresses",
                    "link_local_ipv6_addresses", "default_gateways", "dns_servers"):
            for entry in adapter[key]:
                value = entry if isinstance(entry, str) else entry["address"]
                if "unavailable" in value:
                    problems.append("%s's %s hold %r" % (adapter["name"], key, value))
    # What could not be read, where jc keeps what it does not know.
    header = jc.parse("ipconfig", parts["ipconfig"], quiet=True)
    if {"dns_servers": "unavailable"} not in header["extras"]:
        problems.append("no word of the name servers: %r" % header["extras"])
    for adapter in adapters:
        if adapter["media_state"] is None:
            for key in ("ipv6_addresses", "default_gateways"):
                if {key: "unavailable"} not in adapter["extras"]:
                    problems.append("%s: no word of its %s" % (adapter["name"], key))
    rows = jc.parse("netstat", parts["netstat"], quiet=True)
    for row in rows:
        if row.get("state") not in STATES.values():
            problems.append("a row of no connection: %r" % (row,))
    for words in ("IPv4 connections: unavailable", "IPv6 connections: unavailable"):
        if words not in parts["notes"]:
            problems.append("no word of the unread connections above the table: " + words)
    jc.parse("systeminfo", parts["systeminfo"], quiet=True)


# ipconfig's labels of the lists that jc reads, and its names for them.
LISTS = {"IPv4 Address": "ipv4_addresses", "IPv6 Address": "ipv6_addresses",
         "Temporary IPv6 Address": "temporary_ipv6_addresses",
         "Link-local IPv6 Address": "link_local_ipv6_addresses",
         "Default Gateway": "default_gateways", "DNS Servers": "dns_servers"}


def jcvalue(entry):
    if isinstance(entry, str):
        return entry
    if entry.get("prefix_length") is not None:
        return "%s%%%d" % (entry["address"], entry["prefix_length"])
    return entry["address"]


def check_whole(parts, problems):
    """What jc reads of each list, row and date against the text itself:
    none lost, none made up."""
    parsed = jc.parse("ipconfig", parts["ipconfig"], quiet=True)
    shown, adapter, label = [], None, None
    for line in parts["ipconfig"].splitlines():
        if line and not line[0].isspace() and " adapter " in line:
            adapter = {}
            shown.append((line.split(" adapter ", 1)[1].rstrip(":"), adapter))
        elif adapter is not None and line.startswith(" " * 39) and label in LISTS:
            adapter[LISTS[label]].append(line.strip())
        elif adapter is not None and " : " in line:
            label, value = line.split(" : ", 1)
            label = label.strip().rstrip(". ").strip()
            if label in LISTS:
                adapter.setdefault(LISTS[label], [])
                if value:
                    adapter[LISTS[label]].append(value)
    problems.expect([a["name"] for a in parsed["adapters"]], [name for name, _ in shown],
                    "the adapters")
    for (name, lists), read in zip(shown, parsed["adapters"]):
        for key in LISTS.values():
            problems.expect([jcvalue(entry) for entry in read[key]], lists.get(key, []),
                            "%s's %s" % (name, key))
    rows = []
    for line in parts["netstat"].splitlines():
        if line.startswith("  TCP "):
            fields = line.split()
            ends = [end.rpartition(":") for end in fields[1:3]]
            rows.append((ends[0][0], int(ends[0][2]), ends[1][0], int(ends[1][2]), fields[3]))
    read = [(r["local_address"], r["local_port_num"], r["foreign_address"], r["foreign_port_num"],
             r["state"]) for r in jc.parse("netstat", parts["netstat"], quiet=True)]
    problems.expect(read, rows, "the connection rows")
    info = jc.parse("systeminfo", parts["systeminfo"], quiet=True)
    for label, key in [("System Boot Time", "system_boot_time_epoch"),
                       ("Original Install Date", "original_install_date_epoch")]:
        value = parts["systeminfo"].split(label + ":", 1)[1].split("\n", 1)[0].strip()
        if value != "unavailable" and info.get(key) is None:
            problems.append("jc read no date in %s: %r" % (label, value))
    cards = parts["systeminfo"].split("Network Card(s):", 1)[1].split("\n", 1)[0].split()
    if cards[0] != "unavailable":
        problems.expect(len(info.get("network_cards") or []), int(cards[0]), "the network cards")
    # Each card's fields as its block of the text holds them.
    block = parts["systeminfo"].split("Network Card(s):", 1)[1].split("\nHyper-V", 1)[0]
    shown = []
    for line in block.splitlines()[1:]:
        text = line.strip()
        if line.startswith(" " * 27 + "[") and not line.startswith(" " * 28):
            shown.append({"name": text.split(": ", 1)[1], "ip_addresses": []})
        elif text.startswith("[") and shown:
            shown[-1]["ip_addresses"].append(text.split(": ", 1)[1])
        elif ":" in text and shown:
            key, value = (part.strip() for part in text.split(":", 1))
            shown[-1][key.lower().replace(" ", "_")] = value
    for card, read in zip(shown, info.get("network_cards") or []):
        for key, value in card.items():
            if key == "dhcp_enabled":
                value = {"Yes": True, "No": False}.get(value, value)
            problems.expect(read.get(key), value, "card %s's %s" % (card["name"], key))


def check_fixtures(printer, problems):
    for name in ("recorded", "typical", "malformed", "missing"):
        text = run(printer, name)
        text = "\n****" + text + "\n****"
        before = len(problems)
        check_whole(sections(text), problems)
        if len(problems) > before:
            problems.append("in the %s machine's reports:\n%s" % (name, text))


def main():
    mode = sys.argv[1]
    if mode == "fixtures":
        problems = Problems()
        check_fixtures(sys.argv[2], problems)
        if problems:
            sys.exit("\n".join(problems[:20]))
        print("jc read the fixtures' reports whole")
        return
    program, nosleep, nonetlink = sys.argv[2:5]
    layout()
    held = holdstates()
    problems = Problems()
    if mode == "namespace":
        before = ssrows()
        parts = sections(report(program, nosleep))
        after = ssrows()
        check_ipconfig(parts["ipconfig"], problems)
        check_netstat(parts["netstat"], before, after, problems)
        check_systeminfo(parts["systeminfo"], problems)
        check_whole(parts, problems)
    else:
        run("mount", "-t", "tmpfs", "-o", "size=1m", "none", "/proc")
        parts = sections(report(program, nosleep, wrapper=(nonetlink, "97", "all")))
        check_sandbox(parts, problems)
        check_whole(parts, problems)
    for socket_ in held:
        socket_.close()
    if problems:
        sys.exit("\n".join(problems[:20]) + "\n\nin the reports:\n" + "".join(parts.values()))
    print("jc read the %s's reports true" % mode)
    if os.environ.get("SHOW"): print("".join(parts.values()))


if __name__ == "__main__":
    main()
