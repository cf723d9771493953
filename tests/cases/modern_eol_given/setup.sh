cp "$FIXTURES/dictiona.txt" .
