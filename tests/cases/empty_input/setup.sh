cp "$FIXTURES/dictiona.txt" .; : > input.txt
