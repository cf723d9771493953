cp "$FIXTURES/dictiona.txt" .; head -c 32767 "$FIXTURES/blocks.txt" > input.txt
