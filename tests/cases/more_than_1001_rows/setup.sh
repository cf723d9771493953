# 1500 rows w<n> f<n> e<n>, with the digits of n written as letters a..j.
for i in $(seq 1 1500); do s=$(echo "$i" | tr 0-9 a-j); printf "w%-14s f%-15se%s\r\n" "$s" "$s" "$s"; done > dictiona.txt
printf "Eb ebaab Ebfaa ebfab\r\n" > input.txt
