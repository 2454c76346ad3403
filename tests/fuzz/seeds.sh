# Sourced by run.sh and grow.sh, which set $here to this folder: copies the
# fixture files that seeds.txt lists for a target into a folder, as seed-0,
# seed-1, and so on.
#
#   copyseeds TARGET FOLDER
copyseeds() {
  n=0
  for pattern in $(grep "^$1 " "$here/seeds.txt" | cut -d' ' -f2-); do
    for seed in "$here"/../fixtures/$pattern; do
      [ -f "$seed" ] && cp "$seed" "$2/seed-$n" && n=$((n + 1))
    done
  done
  return 0
}
