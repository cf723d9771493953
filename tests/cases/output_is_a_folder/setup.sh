cp "$FIXTURES/dictiona.txt" .; printf 'x' > input.txt; mkdir output.txt
