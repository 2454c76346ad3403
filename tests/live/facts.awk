# The facts of a run's output, one a line: a key, a tab, and the fact's
# parts, each line of a list or of a field that goes on over several lines
# a part, between unit separators (\037). The connections are left out:
# they come and go between runs.
#
#   awk -f facts.awk OUTPUT
function trim(text) {
  sub(/^[ \t]+/, "", text)
  sub(/[ \t]+$/, "", text)
  return text
}
function add(name, part) {
  if (name in value) {
    value[name] = value[name] "\037" part
  } else {
    order[++count] = name
    value[name] = part
  }
  key = name
}
greeting { add("greeting", $0); greeting = 0; next }
$0 == "Hello dear," { greeting = 1; next }
/^Host Name:/ { section = "systeminfo" }
/ IP Configuration$/ { section = "ipconfig"; adapter = ""; next }
/^Physical Address +Transport Name$/ { section = "getmac"; next }
/^Physical addresses: / { add("getmac", trim(substr($0, index($0, ":") + 1))); section = ""; next }
/^Active Connections$/ { section = "" }
/^$/ { if (section == "systeminfo" || section == "getmac") section = ""; next }
section == "systeminfo" && /^[^ ]/ {
  label = trim(substr($0, 1, 27))
  sub(/:$/, "", label)
  add("systeminfo/" label, trim(substr($0, 28)))
  next
}
section == "systeminfo" { add(key, trim($0)); next }
section == "ipconfig" && /^Network adapters: / {
  add("ipconfig/adapters", trim(substr($0, index($0, ":") + 1)))
  next
}
section == "ipconfig" && / adapter .*:$/ {
  at = index($0, " adapter ")
  adapter = substr($0, at + 9)
  sub(/:$/, "", adapter)
  add("ipconfig/adapters", adapter "=" substr($0, 1, at - 1))
  next
}
section == "ipconfig" && /^   [^ ]/ && index($0, " : ") {
  at = index($0, " : ")
  label = substr($0, 4, at - 4)
  sub(/[ .]+$/, "", label)
  add("ipconfig/" (adapter == "" ? "" : "adapters/" adapter "/") label, trim(substr($0, at + 3)))
  next
}
# A field's further values, lined up under its first.
section == "ipconfig" && substr($0, 1, 39) ~ /^ *$/ && substr($0, 40, 1) ~ /[^ ]/ {
  add(key, trim($0))
  next
}
section == "getmac" && /^=/ { next }
section == "getmac" { add("getmac", trim($0)); next }
END { for (i = 1; i <= count; ++i) print order[i] "\t" value[order[i]] }
