# Whether a faulty run tells the facts of a plain run of the same machine
# (each as facts.awk writes them): every fact the same, or "unavailable" in
# its place, as a whole or in some of its parts. A part that the plain run
# does not tell is one made up; one left out stands only beside an
# unavailable one, and a greeting may have no name. The free memory moves between runs, and the times move
# with a zone that is unavailable (they are then UTC's). Prints each
# difference, and fails on one.
#
#   awk -f samefacts.awk PLAIN-FACTS FAULTY-FACTS
BEGIN { FS = "\t" }
function bare(part) {
  sub(/^\[[0-9]+\]: /, "", part)
  return part
}
# Whether the faulty fact is the plain one, or the same with some of its
# parts unavailable.
function same(plainfact, faultyfact, plainparts, faultyparts, told, kept, n, m, i, unknown) {
  if (plainfact == faultyfact || faultyfact == "unavailable") return 1
  n = split(plainfact, plainparts, "\037")
  m = split(faultyfact, faultyparts, "\037")
  for (i = 1; i <= n; ++i) told[bare(plainparts[i])] = 1
  for (i = 1; i <= m; ++i) {
    kept[bare(faultyparts[i])] = 1
    if (bare(faultyparts[i]) in told) continue
    if (faultyparts[i] !~ /unavailable/) return 0
    unknown = 1
  }
  for (i = 1; i <= n && !unknown; ++i) if (!(bare(plainparts[i]) in kept)) return 0
  return 1
}
# Whether a fact left out stands beside one that is unavailable: a list
# above it, or a fact of the same adapter (an unknown family leaves out
# the lines of its other addresses).
function besideunknown(name, above, key) {
  above = name
  while (sub(/\/[^\/]*$/, "", above)) {
    if ((above in faulty) && faulty[above] ~ /unavailable/) return 1
  }
  above = name
  sub(/\/[^\/]*$/, "", above)
  if (above !~ /^ipconfig\/adapters\//) return 0
  for (key in faulty) {
    if (index(key, above "/") == 1 && faulty[key] == "unavailable") return 1
  }
  return 0
}
function wrong(name, plainfact, faultyfact) {
  gsub(/\037/, " | ", plainfact)
  gsub(/\037/, " | ", faultyfact)
  print name ": \"" faultyfact "\" where the plain run says \"" plainfact "\""
  differs = 1
}
FNR == NR { plain[$1] = $2; order[++count] = $1; next }
{ faulty[$1] = $2 }
END {
  moving["systeminfo/Available Physical Memory"]
  moving["systeminfo/Virtual Memory: Available"]
  moving["systeminfo/Virtual Memory: In Use"]
  if (faulty["systeminfo/Time Zone"] == "unavailable") {
    moving["systeminfo/System Boot Time"]
    moving["systeminfo/Original Install Date"]
  }
  for (name in faulty) {
    if (!(name in plain) && faulty[name] !~ /unavailable/) wrong(name, "(nothing)", faulty[name])
  }
  for (i = 1; i <= count; ++i) {
    name = order[i]
    if (name in moving) continue
    # A name that could not be looked up greets with none.
    if (name == "greeting" && faulty[name] == "") continue
    if (!(name in faulty)) {
      if (!besideunknown(name)) wrong(name, plain[name], "(nothing)")
    } else if (!same(plain[name], faulty[name])) {
      wrong(name, plain[name], faulty[name])
    }
  }
  exit differs
}
