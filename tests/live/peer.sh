#!/bin/sh
# The same job as a plain shell script, for the benchmark to run beside the
# program: clear, the banner, fourteen one-second pauses with the dots, the
# native tools, and one word read.
clear
echo
rule='****************************************************************'
printf ' %s\n' "$rule" '------------------Qel System Diagnosis Center-------------------' \
  '--------------------------Qel PC Info---------------------------' \
  '---------------------Made by the Qel team------------------ ----' "$rule"
printf '\n  Hello dear,  %s\n\n' "$(id -un)"
printf '  Please wait, we are fetching system information.'
for group in 1 2 3; do
  [ "$group" = 1 ] || sleep 1
  for tick in 1 2 3 4; do sleep 1; printf .; done
done
uname -a; cat /etc/os-release; lscpu; free
ip address; ip link; ss -tn
printf '%s\n' "$rule" '------------------Qel System Diagnosis Center-------------------' \
  '--------------------------Qel PC Info---------------------------' \
  '---------------------Made by the Qel team----------------------' "$rule"
printf 'Enter anykey to exit'
read -r word
