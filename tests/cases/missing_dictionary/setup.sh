printf 'x' > input.txt
