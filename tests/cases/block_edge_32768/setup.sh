cp "$FIXTURES/dictiona.txt" .; head -c 32768 "$FIXTURES/blocks.txt" > input.txt
