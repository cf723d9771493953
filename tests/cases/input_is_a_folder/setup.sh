cp "$FIXTURES/dictiona.txt" .; mkdir input.txt
