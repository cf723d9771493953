cp "$FIXTURES/dictiona.txt" .; mkfifo input.txt
