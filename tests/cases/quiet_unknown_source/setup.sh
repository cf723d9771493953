cp "$FIXTURES/dictiona.txt" .; printf "x" > input.txt
