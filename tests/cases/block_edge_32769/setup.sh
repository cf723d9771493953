cp "$FIXTURES/dictiona.txt" .; head -c 32769 "$FIXTURES/blocks.txt" > input.txt
