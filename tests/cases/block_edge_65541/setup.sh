cp "$FIXTURES/dictiona.txt" .; head -c 65541 "$FIXTURES/blocks.txt" > input.txt
