printf "x" > input.txt
